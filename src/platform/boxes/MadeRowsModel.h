#pragma once

#include <QAbstractListModel>

#include <functional>

namespace evantor {

// A list of rows whose text is made only when a view shows it: a list of
// hundreds of thousands of rows costs what the rows in sight cost.
class MadeRowsModel final : public QAbstractListModel {
    Q_OBJECT

public:
    using RowText = std::function<QString(int row)>;

    explicit MadeRowsModel(QObject* parent = nullptr);

    // Makes the list count rows long, each made by text.
    void setRows(int count, RowText text);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    int count_ = 0;
    RowText text_;
};

} // namespace evantor
