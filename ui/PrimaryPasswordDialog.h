#pragma once

#include <wx/textdlg.h>

#include "platform/FilePath.h"
#include "platform/SecretText.h"

// The question for the primary password of a Firefox key store, asked when a
// session encrypted with it is read: the toolkit's password dialog, whose
// answer leaves it only into a SecretText and is then wiped from the dialog.
class PrimaryPasswordDialog : public wxPasswordEntryDialog
{
public:
    // Names the session that needs the password and the profile folder
    // holding the key store, keyStoreFolder; afterWrongPassword: the last
    // answer for this store was wrong, which the question says.
    PrimaryPasswordDialog(wxWindow* parent, const vandrel::FilePath& keyStoreFolder,
                          const wxString& sessionName, bool afterWrongPassword = false);

    // Shows the dialog; when the user answers with OK, moves the password
    // typed into password as UTF-8 and answers true. Either way the dialog
    // holds no copy of it afterwards.
    bool Ask(vandrel::SecretText& password);
};
