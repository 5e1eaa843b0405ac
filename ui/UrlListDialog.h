#pragma once

#include "ui/UrlListDialogBase.h"

// The modeless "URL List" window: shows the text it is given and opens an
// address in the default browser when the user clicks it. Escape hides it.
class UrlListDialog : public UrlListDialogBase
{
public:
    explicit UrlListDialog(wxWindow* parent);

    // Replaces the whole text; lines are separated by line feeds.
    void SetText(const wxString& text);

protected:
    void OnTextUrl(wxTextUrlEvent& event) override;

private:
    void OnCharHook(wxKeyEvent& event);
};
