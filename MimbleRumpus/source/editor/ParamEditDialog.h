#pragma once

#include "Korvo/Params.h"
#include "KorvoShared/GenericScreen.h"

#include <string>

// The editor's dialog over a copy of an object's settings: a title, a hint
// and one edit box for one setting at a time (an edit box takes every key
// typed, so the dialog holds only one); where there are more settings, the
// arrows step through them in name order. The box holds as many characters
// as the setting shown may have, and a stored value longer than that whole.
// The application shows it as a popup; OK sends "editObjectParamsOk",
// Cancel (or Escape) "editObjectParamsCancel", the arrows
// "editObjectParamsPrev" and "editObjectParamsNext".
class ParamEditDialog : public GenericScreen {
public:
    // The first setting is shown, and no problem.
    void setParams(const engine::Params& params, const std::string& title, const std::string& hint);
    // Keeps the text of the setting shown and shows the next (or the one
    // before), round.
    void stepSetting(bool back);
    // Keeps the text of the setting shown and shows the named one.
    void showSetting(const std::string& name);
    // Only the settings whose text the user changed, with their new text.
    engine::Params getChanges();
    // Why the values were refused, under the box; empty clears it.
    void showProblem(const std::string& text);
    // The setting shown, by name; empty without settings.
    std::string getShownName() const;
    // The label a setting shows.
    static std::string labelFor(const std::string& name);

private:
    void keepShownText();
    void showSetting();

    engine::Params m_original;
    engine::Params m_params;
    int m_shown = 0;
};
