#pragma once

// What the tests of the editor dialogs share: each test function runs with the per-user
// settings in a sandbox of its own; the dialog under test is shown and active; a form's
// remembered values are read and set in that sandbox.

#include "support/SettingsSandbox.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTest>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

// The base of a dialog test object: Qt Test runs init and cleanup around each test function.
class EditorDialogTest : public QObject {
    Q_OBJECT

protected:
    const SettingsSandbox& Sandbox() const { return *FSandbox; }

private slots:
    void init();
    void cleanup();

private:
    std::unique_ptr<SettingsSandbox> FSandbox;
};

// An editor dialog of class TForm, made for a record (null: a new one), shown and, where the
// platform allows, active; typed access to its controls by object name.
template <typename TForm> class ShownDialog {
public:
    template <typename TRecord>
    explicit ShownDialog(const TRecord* ARecord) : Form(std::make_unique<TForm>(nullptr, ARecord)) {
        Form->show();
        Active = QTest::qWaitForWindowActive(Form.get());
    }

    template <typename T> T* Find(const char* AName) const {
        return Form->template findChild<T*>(QString::fromLatin1(AName));
    }

    std::unique_ptr<TForm> Form;
    bool Active = false;
};

// The values one form remembers per user under its form key.
class RememberedForm {
public:
    explicit RememberedForm(std::string AFormKey) : FFormKey(std::move(AFormKey)) {}

    // The value's stored text; empty when none is stored.
    std::string operator()(const char* AValueName) const;
    void Set(std::initializer_list<std::pair<const char*, const char*>> AValues) const;

private:
    std::string FFormKey;
};

// A list of texts written as literals or as QStrings.
template <typename TText> QStringList Texts(std::initializer_list<TText> ATexts) {
    QStringList list;
    for (const TText& text : ATexts) {
        if constexpr (std::is_same_v<TText, QString>)
            list.append(text);
        else
            list.append(QString::fromUtf8(text));
    }
    return list;
}
