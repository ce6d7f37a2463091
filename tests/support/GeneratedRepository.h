#pragma once

#include <string>

namespace evantor::testing {

// A repository file of `entries` entries of eleven lines each (about 230
// bytes an entry), the page section last: 100,000 entries make about 1.1
// million lines.
inline std::string generatedRepository(int entries)
{
    std::string text;
    text.reserve(std::size_t(entries) * 260 + 200);
    for (int i = 0; i < entries; ++i) {
        const std::string n = std::to_string(100000 + i);
        text.append("[C:\\Projects\\Templates\\Unit")
            .append(n)
            .append("]\r\nType=FormTemplate\r\nName=Template ")
            .append(n)
            .append("\r\nPage=Forms\r\nIcon=C:\\Projects\\Templates\\Unit")
            .append(n)
            .append(".ico\r\nDescription=Generated entry ")
            .append(n)
            .append("\r\nAuthor=Bench\r\nDefaultMainForm=0\r\nDefaultNewForm=0\r\nAncestor=\r\n\r\n");
    }
    text += "[Repository Pages]\r\nForms=\r\nDialogs=\r\nProjects=\r\nData Modules=\r\n";
    return text;
}

} // namespace evantor::testing
