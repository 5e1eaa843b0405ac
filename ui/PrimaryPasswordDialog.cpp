#include "ui/PrimaryPasswordDialog.h"

#include <wx/intl.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "text/TextConversion.h"

using namespace vandrel;

// The answer is wiped where wxString keeps it: a std::wstring's buffer.
static_assert(wxUSE_UNICODE_WCHAR && wxUSE_STL_BASED_WXSTRING,
              "wxString must hold its text in a std::wstring");

namespace {

// Ends the busy cursor, however many wxBusyCursor hold it, for its lifetime:
// the person is to type now, not to wait. (wxBusyCursorSuspender changes
// only the pointer's shape and leaves the program busy.)
class NotBusy
{
public:
    NotBusy()
    {
        for (; wxIsBusy(); ++m_ended)
            wxEndBusyCursor();
    }
    ~NotBusy()
    {
        for (; m_ended > 0; --m_ended)
            wxBeginBusyCursor();
    }
    NotBusy(const NotBusy&) = delete;
    NotBusy& operator=(const NotBusy&) = delete;

private:
    int m_ended = 0;
};

wxString QuestionText(const FilePath& keyStoreFolder, const wxString& sessionName,
                      bool afterWrongPassword)
{
    wxString text;
    text << wxString::Format(_("The session \"%s\" is encrypted."), sessionName) << "\n\n"
         << wxString::Format(_("Encrypted sessions are read with the Firefox key store in\n"
                               "\"%s\",\nwhich has a primary password."),
                             DisplayPath(keyStoreFolder))
         << "\n\n";
    if (afterWrongPassword)
        text << _("Wrong password, try again.") << "\n\n";
    return text << _("Primary password:");
}

} // namespace

PrimaryPasswordDialog::PrimaryPasswordDialog(wxWindow* parent, const FilePath& keyStoreFolder,
                                             const wxString& sessionName, bool afterWrongPassword)
    : wxPasswordEntryDialog(parent, QuestionText(keyStoreFolder, sessionName, afterWrongPassword),
                            _("Primary Password"))
{
}

bool PrimaryPasswordDialog::Ask(SecretText& password)
{
    bool given = false;
    {
        const NotBusy notBusy;
        given = ShowModal() == wxID_OK;
    }
    if (given) {
        wxScopedCharBuffer utf8 = m_value.utf8_str();
        // One assignment: the text's room is reallocated, if at all, before
        // any byte of the password is in it.
        password.Text().assign(utf8.data(), utf8.length());
        WipeMemory(utf8.data(), utf8.length());
    }
    WipeMemory(const_cast<wxStringCharType*>(m_value.wx_str()),
               m_value.length() * sizeof(wxStringCharType));
    m_value.clear();
    // GTK wipes the text it drops from a password field.
    m_textctrl->ChangeValue(wxString());
    return given;
}
