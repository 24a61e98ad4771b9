/*
 * Stands in for the program's windows so that the data module can run without a screen. Calls that
 * would open a window or ask the user add a line to Log and return an answer preset by the test or
 * a fixed refusal. Longer texts and file data go to separate lists, which keeps Log short enough
 * to compare as a sequence. Editor forms and the list window are recording objects owned here and
 * are given the same Log.
 */
#include "support/headless_datamodule_ui.h"

namespace calv {

// ---- recording windows --------------------------------------------------------------------------

THeadlessDataModuleUi::THeadlessDataModuleUi() = default;
THeadlessDataModuleUi::~THeadlessDataModuleUi() = default;

// The form stays owned by m_forms and the caller only borrows it. Growing the vector moves the
// owning pointers, not the forms, so pointers handed out earlier stay valid. With CanCreateForms
// off, the caller gets null and nothing is logged here.
IEditorForm *THeadlessDataModuleUi::CreateEditorForm(const std::string &formClass,
                                                     TElement &element) {
    if (!CanCreateForms)
        return nullptr;
    m_forms.push_back(std::make_unique<THeadlessEditorForm>(formClass, element, Log));
    return m_forms.back().get();
}

int THeadlessDataModuleUi::ShowBigMessage(const std::string &caption, const std::string &text,
                                          int /*cancelIndex*/, int defaultIndex,
                                          const TAString & /*buttons*/) {
    Log.push_back("BigMessage " + caption);
    BigMessages.push_back(text);
    // Without a preset answer the dialog behaves as if the default button had been pressed.
    return BigMessageAnswer.value_or(defaultIndex);
}

void THeadlessDataModuleUi::ShowAbout(bool nonModal) {
    Log.push_back(nonModal ? "About splash" : "About modal");
}

void THeadlessDataModuleUi::ShowContact(const TContactRecord &contact) {
    Log.push_back("Contact " + contact.Company);
}

bool THeadlessDataModuleUi::OpenHelp(const std::string &helpFile) {
    Log.push_back("Help " + helpFile);
    return false;
}

void THeadlessDataModuleUi::SetBusy(bool busy) {
    Log.push_back(busy ? "Busy on" : "Busy off");
}

void THeadlessDataModuleUi::UpdateMenuState() {
    Log.push_back("UpdateMenuState");
}

std::vector<IEditorForm *> THeadlessDataModuleUi::OpenEditorForms() {
    std::vector<IEditorForm *> open;
    // Closed forms remain in m_forms and are only filtered out here, so the result is a fresh
    // snapshot in order of creation.
    for (const auto &f : m_forms)
        if (!f->IsGone())
            open.push_back(f.get());
    return open;
}

IElementListView *THeadlessDataModuleUi::CreateElementListWindow() {
    if (!CanCreateListWindow)
        return nullptr;
    // Assigning a new window destroys the previous one, so a pointer from an earlier call must not
    // be used afterwards.
    m_listWindow = std::make_unique<THeadlessElementListView>(Log);
    return m_listWindow.get();
}

TSaveAnswer THeadlessDataModuleUi::AskToSave(const std::string &text) {
    Log.push_back("AskToSave " + text);
    return SaveAnswer;
}

bool THeadlessDataModuleUi::RunSaveCommand() {
    Log.push_back("SaveCommand");
    // Runs the test's own save function if there is one; without it the save counts as failed.
    return SaveCommand ? SaveCommand() : false;
}

void THeadlessDataModuleUi::DestroyElementListWindow(IElementListView &window) {
    // Compares addresses, so only the current window is closed; a different one is ignored without
    // a log line. After the reset the caller's reference no longer refers to a live object.
    if (&window == m_listWindow.get()) {
        Log.push_back("CloseList");
        m_listWindow.reset();
    }
}

bool THeadlessDataModuleUi::RunSBEMDialog(const std::string &inputFile, int mode, bool run) {
    // Mode 2 with run set gives "RunSBEMDialog 2 run". The input file goes to its own list, so the
    // log line does not depend on a path.
    Log.push_back("RunSBEMDialog " + std::to_string(mode) + (run ? " run" : ""));
    SBEMDialogInputs.push_back(inputFile);
    return SBEMDialogAnswer;
}

void THeadlessDataModuleUi::PrintPicture(const std::string &png, const std::string &title) {
    Log.push_back("PrintPicture " + title);
    Pictures.push_back(png);
}

void THeadlessDataModuleUi::ShowMessage(const std::string &text) {
    Log.push_back("Message");
    Messages.push_back(text);
}

void THeadlessDataModuleUi::ShowError(const std::string &text) {
    // Errors share the Messages list with ordinary messages; only the Log entry tells the two
    // apart.
    Log.push_back("Error");
    Messages.push_back(text);
}

std::optional<std::string> THeadlessDataModuleUi::AskModelFileToOpen(const std::string &folder) {
    Log.push_back("OpenModelDialog " + folder);
    return ModelFileAnswer;
}

std::optional<std::string> THeadlessDataModuleUi::AskModelFileToSave(const std::string &folder) {
    Log.push_back("SaveModelDialog " + folder);
    // Opening and saving share one preset answer, so a test that does both must change it in
    // between to get different files.
    return ModelFileAnswer;
}

bool THeadlessDataModuleUi::AskYesNo(const std::string &text) {
    Log.push_back("Ask " + text);
    return YesNoAnswer;
}

namespace {

// Gives "-" for a null entry, so a pick without a current choice can be logged: mask 3 gives
// "PickGlazing - 3".
template <class T> std::string IdOf(const T *entry) {
    return entry ? entry->uqId : std::string("-");
}

} // namespace

TGlazing *THeadlessDataModuleUi::PickGlazing(const TGlazing *current, int mask) {
    Log.push_back("PickGlazing " + IdOf(current) + " " + std::to_string(mask));
    // Null means that nothing was picked; the pickers and searches here never offer an entry.
    return nullptr;
}

TGlazing *THeadlessDataModuleUi::SearchGlazing(const TGlazing *current, int mask) {
    Log.push_back("SearchGlazing " + IdOf(current) + " " + std::to_string(mask));
    return nullptr;
}

TMaterial *THeadlessDataModuleUi::PickMaterial(const TMaterial *current) {
    Log.push_back("PickMaterial " + IdOf(current));
    return nullptr;
}

TMaterial *THeadlessDataModuleUi::PickComposite(const TMaterial *current, bool composites) {
    Log.push_back("PickComposite " + IdOf(current) + (composites ? " composites" : " walls"));
    return nullptr;
}

void THeadlessDataModuleUi::ShowClimates() {
    Log.push_back("ShowClimates");
}

bool THeadlessDataModuleUi::EditConstruction(const std::string &title, int searchFlags, int, int,
                                             int &, int &, TMaterialEditInfo &) {
    Log.push_back("EditConstruction " + title + " " + std::to_string(searchFlags));
    // Acts like a cancelled dialog: the reference parameters are left as they came in.
    return false;
}

} // namespace calv
