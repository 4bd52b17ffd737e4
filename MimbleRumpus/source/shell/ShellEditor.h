#pragma once

#include "Korvo/RefPtr.h"

#include <string>

class Editor;
class EditorScreen;
class GenericScreen;
class MimbleRumpusApp;
class ParamEditDialog;

// The level editor as the shell keeps it: the editor and its screen, made on
// the first visit and kept, so that the level under edit waits for the next
// one; its two settings dialogs; and the map converter, which finds the
// level file of a level number.
class ShellEditor {
public:
    explicit ShellEditor(MimbleRumpusApp& app);
    ~ShellEditor();
    ShellEditor(const ShellEditor&) = delete;
    ShellEditor& operator=(const ShellEditor&) = delete;

    Editor* ensureEditor();
    Editor* getEditor() const { return m_editor.get(); }
    EditorScreen* getEditorScreen() const { return m_editorScreen.get(); }
    // The editor lets go of its screen and of the engine's key signal.
    void release();

    // The level settings dialog over the editor, filled from its level;
    // its time buttons step the seconds, and an accepted dialog hands the
    // settings to the editor: the name only when the user changed it. False,
    // with the reason on the dialog, when the name is refused.
    void openLevelParams();
    void stepLevelParamsTime(int seconds);
    bool applyLevelParams();
    GenericScreen* getLevelParamsDialog() const { return m_levelParamsDialog.get(); }
    // The settings dialog of the object the editor holds for it (a click on
    // a placed zoog, home, colour changer or power-up); an accepted dialog
    // hands the settings the user changed to the editor. False, with the
    // reason and the refused setting on the dialog, when the editor refuses
    // them: the dialog stays.
    void openObjectParams();
    bool applyObjectParams(bool accepted);
    ParamEditDialog* getObjectParamsDialog() const { return m_objectParamsDialog.get(); }

    // The map converter: the path of the manifest entry of the level number
    // typed into its edit box, looked up in the mode's manifest.
    void checkMapConversion(int mode);
    void openMapConverter();

private:
    // Why the level dialog refused its values; empty clears it.
    void showLevelParamsProblem(const std::string& text);
    // A settings dialog from its layout, its actions going to the
    // application.
    template <class T> void makeDialog(RefPtr<T>& dialog, const char* layout);

    MimbleRumpusApp& m_app;
    RefPtr<EditorScreen> m_editorScreen;
    RefPtr<Editor> m_editor;
    RefPtr<GenericScreen> m_levelParamsDialog;
    RefPtr<ParamEditDialog> m_objectParamsDialog;
    // The dialog's seconds, and the level's type and name when it was
    // opened.
    int m_paramsTime;
    std::string m_paramsName;
    std::string m_paramsType;
};
