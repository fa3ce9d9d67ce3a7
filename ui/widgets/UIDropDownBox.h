// A UIDropDownBox offers the entries of a list function and writes the chosen value into its user
// variable. It reads its own keys (the list function, its sizes, the refresh flag and the lines
// run after a pick); until the class has its drawing and its input it behaves as a plain widget
// with the class's defaults. Owned by its menu; main thread.
#pragma once

#include "core/StringUtil.h"
#include "core/Tokenizer.h"
#include "core/Vector2.h"
#include "ui/framework/UIWidget.h"

#include <string>
#include <vector>

class UIDropDownBox : public UIWidget
{
public:
    std::unique_ptr<UIWidget> clone() const override { return std::make_unique<UIDropDownBox>(*this); }
    // The class's own keys; the others go to the widget's.
    bool parseParm(const std::string& key, Tokenizer& tokenizer) override
    {
        if (equalsNoCase(key, "baseSize"))
            baseSize = tokenizer.readVector2();
        else if (equalsNoCase(key, "maxSize"))
            maxSize = tokenizer.readVector2();
        else if (equalsNoCase(key, "infoProc"))
            infoProc = tokenizer.readString(false);
        else if (equalsNoCase(key, "refreshEachFrame"))
            refreshEachFrame = tokenizer.getBool();
        else if (equalsNoCase(key, "addSelectCommand"))
            selectCommands.push_back(tokenizer.readString(false));
        else
            return UIWidget::parseParm(key, tokenizer);
        return false;
    }

    Vector2 baseSize;                        // size while closed; its height is the row height
    Vector2 maxSize;                         // size while open
    std::string infoProc;                    // the list function (CommandSystem::fillList)
    bool refreshEachFrame = false;           // refill every frame
    std::vector<std::string> selectCommands; // run after a row is picked
};
