#include <clocale>
#include <cstdlib>

#include <wx/app.h>
#include <wx/config.h>
#include <wx/image.h>

#include "GuiTest.h"

namespace {
// Prepares what the program's application object prepares before it creates
// a window: the C library's encoding and the PNG handler for the images.
class GuiTestApp : public wxApp
{
public:
    bool OnInit() override
    {
        std::setlocale(LC_CTYPE, "");
        wxImage::AddHandler(new wxPNGHandler);
        return true;
    }
};

// A failed wxWidgets assertion fails the running test instead of opening a
// message box that nobody can answer.
void ReportAssertion(const wxString& file, int line, const wxString& function,
                     const wxString& condition, const wxString& message)
{
    ADD_FAILURE_AT(file.utf8_string().c_str(), line)
        << "wxWidgets assertion " << condition.utf8_string() << " failed in "
        << function.utf8_string() << ": " << message.utf8_string();
}
} // namespace

wxIMPLEMENT_APP_NO_MAIN(GuiTestApp);

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests (ctest does this to discover them) needs no display.
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    // Every test sees the same UTF-8 locale, whatever the machine's is.
    setenv("LC_ALL", "C.UTF-8", 1);
    InstallStandInBrowser();
    wxSetAssertHandler(ReportAssertion);
    if (!wxEntryStart(argc, argv))
        return 1;
    int result = 1;
    if (wxTheApp->CallOnInit()) {
        // Outside wxTEST_DIALOG every modal dialog is unexpected.
        GuiTestModalHook unexpectedDialogs;
        // Never the user's configuration file (GuiTest gives each test one).
        wxConfigBase::DontCreateOnDemand();
        result = RUN_ALL_TESTS();
        delete wxConfigBase::Set(nullptr);
        wxTheApp->OnExit();
    }
    wxEntryCleanup();
    RemoveStandInBrowser();
    return result;
}
