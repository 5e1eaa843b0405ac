// Every dialog in German and in Japanese: each label is its text's
// translation from Vandrel's catalogue (or wxWidgets' own, for the stock
// buttons), and each control gets at least its best size inside its parent,
// while the dialog needs no more room than it opens with in English.

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/translation.h>

#include "DialogProbes.h"
#include "GuiTest.h"
#include "text/UserLanguage.h"
#include "ui/PrimaryPasswordDialog.h"

using namespace vandrel;

namespace {

// The height that a line of Japanese text needs beyond a Latin one, for each
// of the few lines of a dialog.
constexpr int kTallerGlyphs = 4;

// Each control of window and of its children, depth first.
void ForEachControl(wxWindow* window, const std::function<void(wxControl*)>& visit)
{
    for (wxWindow* child : window->GetChildren()) {
        if (auto* control = dynamic_cast<wxControl*>(child))
            visit(control);
        ForEachControl(child, visit);
    }
}

// A label as its text was written: the line breaks that Wrap put in are
// spaces again.
wxString Unwrapped(wxString label)
{
    label.Replace("\n", " ");
    return label;
}

// The labels of window's controls that show a text (static texts, buttons,
// check boxes) in the order of ForEachControl, and its notebooks' page names.
std::vector<wxString> Labels(wxWindow* window)
{
    std::vector<wxString> labels;
    ForEachControl(window, [&](wxControl* control) {
        if (auto* notebook = dynamic_cast<wxNotebook*>(control)) {
            for (std::size_t page = 0; page < notebook->GetPageCount(); ++page)
                labels.push_back(notebook->GetPageText(page));
        } else if (!control->GetLabel().empty()) {
            labels.push_back(Unwrapped(control->GetLabel()));
        }
    });
    return labels;
}

// Every control shown in window has room for its best size, inside its
// parent's client area.
void ExpectEachControlFits(wxWindow* window)
{
    ForEachControl(window, [](wxControl* control) {
        // A list or a field shows what it holds, which may be longer than
        // its room; a label must show whole.
        const bool labelled = dynamic_cast<wxStaticText*>(control)
            || dynamic_cast<wxButton*>(control) || dynamic_cast<wxCheckBox*>(control);
        if (!labelled || !control->IsShownOnScreen())
            return;
        const wxString label = control->GetLabel();
        EXPECT_GE(control->GetSize().x, control->GetBestSize().x) << label;
        EXPECT_GE(control->GetSize().y, control->GetBestSize().y) << label;
        const wxRect inside(control->GetParent()->GetClientSize());
        EXPECT_TRUE(inside.Contains(control->GetRect())) << label;
    });
}

// A label filled in from a pattern with a plural form, such as the session
// list's count: compared with the pattern's translation, filled alike.
struct FilledLabel
{
    const char* singular;
    const char* plural;
    unsigned count;
    const char* field;

    wxString English() const { return wxString::Format(count == 1 ? singular : plural, field); }
    wxString Translated() const
    {
        return wxString::Format(wxGetTranslation(singular, plural, count), field);
    }
};

class TranslatedDialogsTest : public GuiTest, public testing::WithParamInterface<const char*>
{
protected:
    void TearDown() override
    {
        // The other suites' dialogs are English.
        wxTranslations::Set(nullptr);
        GuiTest::TearDown();
    }

    // Switches to the language under test.
    void UseLanguage()
    {
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix(VANDREL_LOCALE_DIR);
        ASSERT_EQ(UseReadersLanguage(GetParam()), GetParam());
    }

    // The dialog that make makes, in English and in the language: each
    // label is the translation of the English one, from Vandrel's catalogue
    // unless it is a stock button's, from wxWidgets'. Returns the size the
    // English dialog opens with: its own, or its best when that is larger.
    template <class Dialog>
    wxSize ExpectTranslated(const std::function<Dialog*()>& make,
                            const std::vector<FilledLabel>& filled = {})
    {
        std::vector<wxString> english;
        wxSize englishSize;
        {
            const std::unique_ptr<Dialog> dialog(make());
            english = Labels(dialog.get());
            // Measured on the screen, as the translated one is: GTK measures
            // a bold caption wider there.
            ShowOnScreen(dialog.get());
            englishSize = dialog->GetSize();
            englishSize.IncTo(dialog->GetBestSize());
        }
        UseLanguage();
        const std::unique_ptr<Dialog> dialog(make());
        const std::vector<wxString> translated = Labels(dialog.get());
        EXPECT_EQ(translated.size(), english.size());
        for (std::size_t i = 0; i < std::min(english.size(), translated.size()); ++i) {
            const auto pattern =
                std::find_if(filled.begin(), filled.end(), [&](const FilledLabel& label) {
                    return label.English() == english[i];
                });
            if (pattern != filled.end()) {
                EXPECT_EQ(translated[i], pattern->Translated()) << english[i];
                continue;
            }
            const wxString* ours =
                wxTranslations::Get()->GetTranslatedString(english[i], "vandrel");
            const wxString* any = wxTranslations::Get()->GetTranslatedString(english[i]);
            if (!ours && !any) {
                ADD_FAILURE() << english[i] << " has no translation";
                continue;
            }
            EXPECT_EQ(translated[i], Unwrapped(ours ? *ours : *any)) << english[i];
        }
        return englishSize;
    }

    // The translated dialog on the screen: it needs no more room than the
    // English one, and each of its controls has its best size.
    static void ExpectFits(wxTopLevelWindow& dialog, const wxSize& englishSize)
    {
        ShowOnScreen(&dialog);
        EXPECT_LE(dialog.GetBestSize().x, englishSize.x);
        // Japanese glyphs stand a pixel or two taller than Latin ones.
        EXPECT_LE(dialog.GetBestSize().y, englishSize.y + kTallerGlyphs);
        ExpectEachControlFits(&dialog);
    }
};

TEST_P(TranslatedDialogsTest, MainDialogPagesAreTranslatedAndFitItsSize)
{
    // With no sessions found, the list's count says so.
    const wxSize english = ExpectTranslated<MainDialogProbe>(
        [] { return new MainDialogProbe; }, {{"%s session", "%s sessions", 0, "0"}});
    MainDialogProbe dialog;
    ExpectFits(dialog, english);
    for (std::size_t page = 0; page < dialog.m_notebook->GetPageCount(); ++page) {
        SCOPED_TRACE(page);
        dialog.m_notebook->SetSelection(page);
        ProcessPendingEvents();
        ExpectEachControlFits(&dialog);
    }
}

TEST_P(TranslatedDialogsTest, AboutDialogIsTranslatedAndFitsItsSize)
{
    const wxSize english = ExpectTranslated<AboutDialogProbe>([] { return new AboutDialogProbe; });
    AboutDialogProbe dialog;
    ExpectFits(dialog, english);
}

TEST_P(TranslatedDialogsTest, UrlListAndPasswordQuestionAreTranslatedAndFit)
{
    const wxSize english =
        ExpectTranslated<UrlListDialogProbe>([] { return new UrlListDialogProbe; });
    UrlListDialogProbe urls;
    ExpectFits(urls, english);

    // Its question is made of filled-in patterns: its title and last line
    // stand for them.
    PrimaryPasswordDialog question(nullptr, "/home/a/.mozilla/firefox/x.default", "Alpha");
    ShowOnScreen(&question);
    ExpectEachControlFits(&question);
    const wxStaticText* text = nullptr;
    ForEachControl(&question, [&](wxControl* control) {
        if (auto* label = dynamic_cast<wxStaticText*>(control))
            text = label;
    });
    ASSERT_TRUE(text);
    EXPECT_TRUE(Unwrapped(text->GetLabel()).EndsWith(wxGetTranslation("Primary password:")));
    EXPECT_EQ(question.GetTitle(), wxGetTranslation("Primary Password"));
    question.Hide();
}

// Hand-written: the terms Firefox uses in each language.
TEST_P(TranslatedDialogsTest, PagesUseTheBrowsersTerms)
{
    UseLanguage();
    MainDialogBaseProbe dialog;
    const wxString sessions =
        wxString::FromUTF8(GetParam() == std::string("de") ? "Sitzungen" : "セッション");
    EXPECT_EQ(dialog.m_notebook->GetPageText(1), sessions);
}

INSTANTIATE_TEST_SUITE_P(GermanAndJapanese, TranslatedDialogsTest, testing::Values("de", "ja"));

} // namespace
