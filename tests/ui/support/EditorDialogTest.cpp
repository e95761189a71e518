/*
 * Each test function gets a fresh settings sandbox, made in init and dropped in cleanup, and
 * RememberedForm reads and writes one form's values through the utilities' form keys.
 */
#include "support/EditorDialogTest.h"

#include "util/Utilities.h"

void EditorDialogTest::init() {
    FSandbox = std::make_unique<SettingsSandbox>();
    QVERIFY(FSandbox->IsValid());
}

void EditorDialogTest::cleanup() {
    FSandbox.reset();
}

std::string RememberedForm::operator()(const char* AValueName) const {
    return TUtilities::GetFormKey(FFormKey, AValueName);
}

void RememberedForm::Set(std::initializer_list<std::pair<const char*, const char*>> AValues) const {
    for (const auto& [name, value] : AValues)
        TUtilities::SetFormKey(FFormKey, name, value);
}
