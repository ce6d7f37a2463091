#!/usr/bin/python3
"""The window as a screen reader meets it: over the AT-SPI bus.

Starts the program on the xcb platform with a repository file named on its
command line, under the X display and D-Bus session it is run in (see
scripts/atspi-check.sh), with a window manager and the accessibility bus,
and reads it with pyatspi as Orca would: every control's role, name and
value, the status panels' change events, the findings of Check repository in
the message view, the File menu while it is down, an information box's place
on the screen, the line F8 marks in the message view, and the boxes "Go to
line" and "Find" with their fields and messages.

usage: atspi_check.py EVANTOR_BINARY
"""

import collections
import os
import shutil
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402
import pyatspi  # noqa: E402

failures = []
Size = collections.namedtuple("Size", "width height")


def check(condition, what):
    print(("ok    " if condition else "FAIL  ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


def pump(seconds=0.0):
    """Lets the bus deliver events for a while."""
    context = GLib.MainContext.default()
    end = time.time() + seconds
    while True:
        while context.pending():
            context.iteration(False)
        if time.time() >= end:
            return
        time.sleep(0.02)


def wait_for(predicate, timeout=20.0):
    end = time.time() + timeout
    while time.time() < end:
        try:
            value = predicate()
        except Exception:  # objects come and go while the window builds up
            value = None
        if value:
            return value
        pump(0.1)
    return None


def children(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield child


def find(node, role, name, depth=0):
    """The first object below node with this role name and accessible name."""
    if depth > 40:
        return None
    for child in children(node):
        if child.getRoleName() == role and child.name == name:
            return child
        found = find(child, role, name, depth + 1)
        if found is not None:
            return found
    return None


def text_of(node):
    try:
        return node.queryText().getText(0, -1)
    except NotImplementedError:
        return None


def states(node):
    return {pyatspi.stateToString(s) for s in node.getState().getStates()}


def application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in children(desktop):
        if app.name == name:
            return app
    return None


def key(*keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True)


def main():
    binary = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="evantor-atspi-")
    processes = []
    try:
        units = os.path.join(work, "Units")
        os.mkdir(units)
        for unit in ("About.pas", "Main.pas", "Splash.pas"):
            with open(os.path.join(units, unit), "w") as f:
                f.write("unit x;\n")
        # The Wine prefix that reads the file's Windows entries, its drives as
        # Wine makes them: C:\Old\Unit's unit is there, its form file is not;
        # Add reaches the units through Z:.
        prefix = os.path.join(work, "wine")
        os.makedirs(os.path.join(prefix, "dosdevices"))
        os.makedirs(os.path.join(prefix, "drive_c", "Old"))
        os.symlink("../drive_c", os.path.join(prefix, "dosdevices", "c:"))
        os.symlink("/", os.path.join(prefix, "dosdevices", "z:"))
        open(os.path.join(prefix, "drive_c", "Old", "Unit.pas"), "w").close()
        repository = os.path.join(work, "templates.dro")
        with open(repository, "wb") as f:
            f.write(b"[C:\\Old\\Unit]\r\nType=FormTemplate\r\nName=Old\r\n\r\n"
                    b"[Repository Pages]\r\nForms=\r\nDialogs=\r\n")

        processes.append(subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"]))
        processes.append(subprocess.Popen(["openbox"], stderr=subprocess.DEVNULL))
        time.sleep(1)
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb", WINEPREFIX=prefix)
        program = subprocess.Popen([binary, repository], cwd=units, env=env)
        processes.append(program)

        app = wait_for(lambda: application("evantor"))
        if not check(app is not None, "the program is on the accessibility bus as 'evantor'"):
            return
        frame = wait_for(lambda: find(app, "frame", "Edit delphi repository") or None)
        check(frame is not None, "the main window is a frame named 'Edit delphi repository'")
        if frame is None:
            return
        # The file is open once the editor shows it.
        editor = wait_for(lambda: find(frame, "text", "Repository"))
        check(editor is not None and wait_for(lambda: text_of(editor).startswith("[C:\\Old\\Unit]")),
              "the file named on the command line is open in the editor")

        # Every control: role, name, value.
        drive = find(frame, "combo box", "Drive")
        check(drive is not None and text_of(drive) == "/", "drive chooser: combo box 'Drive', text '/'")
        pages = find(frame, "combo box", "Repository page")
        check(pages is not None and "showing" in states(pages), "page chooser: combo box 'Repository page', shown")
        entry = [c for c in children(pages) if c.getRoleName() == "text"] if pages else []
        if check(len(entry) == 1, "the page chooser holds its line edit"):
            entry[0].queryEditableText().setTextContents("Forms")
            check(wait_for(lambda: text_of(pages) == "Forms"), "page chooser's text follows what is typed: 'Forms'")
            check(pages.name == "Repository page", "page chooser keeps its name with a page typed")
        folders = find(frame, "list", "Folders")
        check(folders is not None and "Units" in [c.name for c in children(folders)],
              "folder list: list 'Folders' down to 'Units'")
        files = find(frame, "list", "Source files")
        check(files is not None and [c.name for c in children(files)] == ["About.pas", "Main.pas", "Splash.pas"],
              "file list: list 'Source files' with the three units")
        check(files is not None and "multiselectable" in states(files), "file list is multiselectable")
        for name in ("Repository", "Message view"):
            node = find(frame, "text", name)
            check(node is not None and node.description == "", f"editor '{name}' reads its name once")
        for name in ("File", "Add"):
            button = find(frame, "push button", name)
            check(button is not None and "enabled" in states(button), f"button '{name}', usable")
        caret = find(frame, "status bar", "Caret position")
        modified = find(frame, "status bar", "Modified indicator")
        check(caret is not None and wait_for(lambda: text_of(caret) == "  0: 0"),
              "status panel 'Caret position' reads '  0: 0'")
        check(modified is not None and text_of(modified) == "", "status panel 'Modified indicator' reads ''")

        # The status panels tell of their new texts.
        heard = []

        def listen(event):
            if event.source is not None and event.source.getRoleName() == "status bar":
                heard.append((event.source.name, event.any_data))

        pyatspi.Registry.registerEventListener(listen, "object:text-changed:insert")
        editor.queryComponent().grabFocus()
        check(wait_for(lambda: "focused" in states(editor)), "the editor has the focus")
        key("Down", "Down", "Down")
        subprocess.run(["xdotool", "type", "x"], check=True)
        key("Left")
        expected = [("Caret position", "  1: 0"), ("Caret position", "  2: 0"), ("Caret position", "  3: 1"),
                    ("Modified indicator", "Modified")]
        wait_for(lambda: len(heard) >= len(expected), timeout=10)
        check(heard == expected, f"status panels announce their new texts: {heard}")
        check(text_of(caret) == "  3: 1" and text_of(modified) == "Modified", "and read them afterwards")

        # Check repository: its findings, read in the message view. The "x"
        # just typed stands in the entry's section now.
        key("ctrl+F9")
        findings = ["error: C:\\Old\\Unit: the form file C:\\Old\\Unit.dfm does not exist, so the IDE fails when the entry "
                    "is picked; entry on line :0",
                    "error: C:\\Old\\Unit: the row \"x\" is neither blank nor key=value, so the IDE ignores it; row on line :3",
                    "2 errors, no warnings, no notes in 1 entry"]
        def findings_shown():
            view = find(frame, "text", "Message view")
            text = text_of(view).rstrip("\n") if view is not None and "showing" in states(view) else ""
            return text if text.endswith(findings[-1]) else None

        shown = wait_for(findings_shown)
        check(shown is not None and shown.split("\n") == findings,
              f"Ctrl+F9 shows the message view with each finding and the sum: {shown!r}")
        check(text_of(editor).startswith("[C:\\Old\\Unit]\nType=FormTemplate\nName=Old\nx"),
              "the check leaves the text as it was")
        check(text_of(modified) == "Modified", "and still modified")
        editor.queryComponent().grabFocus()
        check(wait_for(lambda: "focused" in states(editor)), "the editor has the focus again")

        # The File menu, opened with its mnemonic and walked while it is down.
        file_button = find(frame, "push button", "File")
        key("alt+f")
        menu = wait_for(lambda: next((c for c in children(file_button)
                                      if c.getRoleName() == "popup menu" and "showing" in states(c)), None))
        if check(menu is not None, "Alt+F drops the File menu, found below the File button while down"):
            check(menu.name == "File", f"the popup menu is named 'File' ({menu.name!r})")
            items = [(c.getRoleName(), c.name) for c in children(menu)]
            check([n for r, n in items if r != "separator"] == ["Open Registry", "Save Registry", "Floating windows", "Exit"],
                  f"File menu entries: {items}")
            check(all(c.parent is not None and (c.parent.getRoleName(), c.parent.name) == ("popup menu", "File")
                      for c in children(menu)), "the entries belong to the menu")
        key("Escape")
        check(wait_for(lambda: menu is None or "showing" not in states(menu)), "Escape closes the menu")

        # An information box, reached with Alt+A, stands in the middle of the screen.
        entry[0].queryEditableText().setTextContents("")
        wait_for(lambda: text_of(pages) == "")
        key("alt+a")
        box = wait_for(lambda: next((w for w in children(app)
                                     if w.getRoleName() in ("alert", "dialog") and "showing" in states(w)), None))
        if check(box is not None, "Alt+A runs Add, which asks for a page in a box"):
            root = subprocess.run(["xwininfo", "-root"], capture_output=True, text=True).stdout
            screen = Size(*(int(l.split(":")[1]) for l in root.splitlines() if l.strip().startswith(("Width", "Height"))))
            # With the frame the window manager drew around it.
            wid = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Information$"],
                                 capture_output=True, text=True).stdout.split()
            extents = subprocess.run(["xprop", "-id", wid[0], "_NET_FRAME_EXTENTS"], capture_output=True,
                                     text=True).stdout if wid else ""
            if check("=" in extents, f"the box's frame is known: {extents.strip()}"):
                left, right, top, bottom = (int(v) for v in extents.split("=")[1].split(","))

                def framed_centre():
                    e = box.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                    return (e.x - left + (e.width + left + right) / 2, e.y - top + (e.height + top + bottom) / 2)

                def centred():
                    x, y = framed_centre()
                    return abs(x - screen.width / 2) <= 2 and abs(y - screen.height / 2) <= 2

                wait_for(centred, timeout=5)
                check(centred(), f"the box with its frame is centred on the screen: centre {framed_centre()} "
                                 f"on {screen.width}x{screen.height}")
            message = find(box, "label", "Please choose a repository page before importing!")
            check(message is not None, "the box reads its message")
            key("Return")
            check(wait_for(lambda: "showing" not in states(box)), "Return closes the box")

        # Add, then F8: the reminder in hand is marked in the message view.
        entry[0].queryEditableText().setTextContents("Forms")
        wait_for(lambda: text_of(pages) == "Forms")
        about = files.getChildAtIndex(0).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        subprocess.run(["xdotool", "mousemove", str(about.x + about.width // 2), str(about.y + about.height // 2),
                        "click", "1"], check=True)
        key("alt+a")
        confirm = wait_for(lambda: next((w for w in children(app)
                                         if w.getRoleName() in ("alert", "dialog") and "showing" in states(w)), None))
        if check(confirm is not None, "Alt+A with a page and a file asks to confirm the Add"):
            key("Return")
        messages = find(frame, "text", "Message view")
        check(messages is not None and wait_for(lambda: "Remember to write a name" in text_of(messages)),
              "the message view reads the reminders")
        marks = []

        def listen_marks(event):
            if event.source is not None and event.source.name == "Message view":
                marks.append(event.type)

        pyatspi.Registry.registerEventListener(listen_marks, "object:text-selection-changed")
        editor.queryComponent().grabFocus()
        wait_for(lambda: "focused" in states(editor))
        heard.clear()
        key("F8")

        def marked_line():
            start, end = messages.queryText().getSelection(0)
            return messages.queryText().getText(start, end)

        first_reminder = text_of(messages).split("\n")[0] if messages else ""
        check(wait_for(lambda: marks) is not None and wait_for(lambda: marked_line() == first_reminder),
              f"F8 marks the first reminder in the message view, and says so: {marks}, {first_reminder!r}")
        row = first_reminder.rsplit(":", 1)[-1]
        check(wait_for(lambda: ("Caret position", f"  {row}: 5") in heard),
              f"and the caret position announces the reminder's row, {row}: {heard}")

        def dialog(name):
            return wait_for(lambda: next((w for w in children(app) if w.getRoleName() == "dialog"
                                          and w.name == name and "showing" in states(w)), None))

        # Go to line: named, its field named, a refusal read in the box.
        key("ctrl+g")
        box = dialog("Go to line")
        if check(box is not None, "Ctrl+G opens a dialog named 'Go to line'"):
            field = find(box, "text", "Row number")
            check(field is not None and wait_for(lambda: "focused" in states(field)),
                  "its field 'Row number' has the focus")
            refusal = find(box, "status bar", "Row number check")
            check(refusal is not None, "the box has its message line 'Row number check'")
            heard.clear()
            subprocess.run(["xdotool", "type", "--delay", "5", "abc"], check=True)
            key("Return")
            said = '"abc" is not a row number.'
            check(wait_for(lambda: ("Row number check", said) in heard) is not None and text_of(refusal) == said,
                  f"letters are refused in the box, which says so: {heard}")
            key("ctrl+a")
            subprocess.run(["xdotool", "type", "--delay", "5", "2"], check=True)
            key("Return")
            check(wait_for(lambda: "showing" not in states(box)), "a row number closes the box")
            check(wait_for(lambda: text_of(caret) == "  2: 0"), f"and the caret is at its start: {text_of(caret)!r}")

        # Find: named, its fields named, a text not found said in the box.
        key("ctrl+f")
        box = dialog("Find")
        if check(box is not None, "Ctrl+F opens a dialog named 'Find'"):
            field = find(box, "text", "Find what")
            check(field is not None and wait_for(lambda: "focused" in states(field)),
                  "its field 'Find what' has the focus")
            for role, name in (("check box", "Match case"), ("radio button", "Up"), ("radio button", "Down"),
                               ("push button", "Find next")):
                check(find(box, role, name) is not None, f"the box has the {role} '{name}'")
            result = find(box, "status bar", "Find result")
            heard.clear()
            subprocess.run(["xdotool", "type", "--delay", "5", "zzz"], check=True)
            key("Return")
            said = 'Cannot find "zzz".'
            check(result is not None and wait_for(lambda: ("Find result", said) in heard) is not None
                  and text_of(result) == said, f"a text not found is said in the box: {heard}")
            key("Escape")
            check(wait_for(lambda: "showing" not in states(box)), "Escape closes the box")

        # Move folder: named, its fields named, the rows it would change
        # listed, a refusal read in the box.
        key("ctrl+shift+m")
        box = dialog("Move folder")
        if check(box is not None, "Ctrl+Shift+M opens a dialog named 'Move folder'"):
            for role, name in (("text", "From"), ("text", "To"), ("push button", "Browse..."),
                               ("list", "Rows that change")):
                check(find(box, role, name) is not None, f"the box has the {role} '{name}'")
            field = find(box, "text", "To")
            check(field is not None and wait_for(lambda: "focused" in states(field)), "its field 'To' has the focus")
            refusal = find(box, "status bar", "Move folder check")
            check(refusal is not None, "the box has its message line 'Move folder check'")
            heard.clear()
            key("Return")
            said = "To is empty."
            check(wait_for(lambda: ("Move folder check", said) in heard) is not None and text_of(refusal) == said,
                  f"an empty To is refused in the box, which says so: {heard}")
            key("Escape")
            check(wait_for(lambda: "showing" not in states(box)), "Escape closes the box")

        # The window shows the application icon.
        wid = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Edit delphi repository$"],
                             capture_output=True, text=True).stdout.split()
        icon = subprocess.run(["xprop", "-id", wid[0], "_NET_WM_ICON"], capture_output=True, text=True).stdout \
            if wid else ""
        check("Icon (" in icon, "the window has the application icon (_NET_WM_ICON)")
    finally:
        for p in reversed(processes):
            p.terminate()
        for p in reversed(processes):
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                p.kill()
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print(f"{len(failures)} check(s) failed", flush=True)
        sys.exit(1)
    print("all AT-SPI checks passed", flush=True)


if __name__ == "__main__":
    main()
