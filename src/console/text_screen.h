// SPDX-License-Identifier: MIT
// The rules of the text screen, with no device behind it: the cell buffer, the cursor and the
// colours, the fit test of a printed item, the scroll at the last row, the key label line.
#pragma once

#include <algorithm>
#include <optional>
#include <string_view>

#include "base/screen.h"

namespace numcross {

class TextScreen {
public:
    TextScreen();

    void setWidth(int columns);  // 40 or 80, blanking the screen when it changes; others are ignored
    void setKeyLabelLine(bool on);
    void setColor(int foreground, int background, std::optional<int> border = std::nullopt) {
        screen_.foreground = std::clamp(foreground, 0, 31);
        screen_.background = std::clamp(background, 0, 15);
        if (border) screen_.border = std::clamp(*border, 0, 15);
        changed_ = true;
    }
    void clear();
    void locate(int row, int column, std::optional<bool> cursorVisible = std::nullopt) {
        screen_.cursorRow = std::clamp(row, 1, lastRow());
        screen_.cursorColumn = std::clamp(column, 1, screen_.width);
        if (cursorVisible) screen_.cursorVisible = *cursorVisible;
        changed_ = true;
    }
    // An item that does not fit on the row starts the next.
    void printText(std::string_view text) {
        int length = static_cast<int>(text.size());
        if (screen_.cursorColumn + length - 1 > screen_.width && screen_.cursorColumn != 1) newLine();
        writeText(text);
    }
    void writeText(std::string_view text);  // on to the next row at the row's end, without the fit test
    void newLine();
    void blankRow(int row);  // in the colours set

    const Screen& screen() const { return screen_; }
    bool changed() const { return changed_; }  // since it was last shown
    void shown() { changed_ = false; }

private:
    int lastRow() const { return screen_.keyLabelLine ? Screen::rows - 1 : Screen::rows; }
    void blankRows();  // every row, the label line too, in the colours set
    void blankScreen();
    void scrollUp();
    void drawKeyLabels();

    Screen screen_;
    bool changed_ = true;
};

}  // namespace numcross
