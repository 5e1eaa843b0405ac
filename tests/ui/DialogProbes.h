/*
 * Each probe derives from one dialog class, adds only a constructor, and turns members of that
 * class public with using-declarations, so a test builds and shows a probe exactly as it would the
 * dialog. The main dialog's control list is written once as a macro and reused for MainDialog and
 * MainDialogBase, which keeps the two probes naming the same controls. Every probe here can be
 * made with a null parent, which makes it a top-level window.
 */
#pragma once

// Test views of the dialogs: the same classes with their controls made
// public, so that tests can look at and drive them.

#include <wx/intl.h>

#include "ui/AboutDialog.h"
#include "ui/MainDialog.h"
#include "ui/UrlListDialog.h"

// Base names the class whose members are listed; a using-declaration compiles only while the
// member is accessible from the derived class, so each name must stay protected or public in Base,
// and renaming a control there breaks this list.
#define VANDREL_EXPOSE_MAIN_DIALOG_CONTROLS(Base) \
    using Base::m_notebook;                       \
    using Base::m_locationsPanel;                 \
    using Base::m_firefoxStoreLabel;              \
    using Base::m_firefoxLogoBitmap;              \
    using Base::m_firefoxStatusBitmap;            \
    using Base::m_firefoxPathText;                \
    using Base::m_firefoxBrowseButton;            \
    using Base::m_keyStoreLabel;                  \
    using Base::m_keyStorePathText;               \
    using Base::m_keyStoreBrowseButton;           \
    using Base::m_chromeStoreLabel;               \
    using Base::m_chromeLogoBitmap;               \
    using Base::m_chromeStatusBitmap;             \
    using Base::m_chromePathText;                 \
    using Base::m_chromeBrowseButton;             \
    using Base::m_chromeHintText;                 \
    using Base::m_sessionsPanel;                  \
    using Base::m_filterText;                     \
    using Base::m_filterCountText;                \
    using Base::m_sessionList;                    \
    using Base::m_selectNoneButton;               \
    using Base::m_selectAllButton;                \
    using Base::m_viewUrlsButton;                 \
    using Base::m_closedCheckBox;                 \
    using Base::m_staticLine;                     \
    using Base::m_okButton;                       \
    using Base::m_cancelButton;                   \
    using Base::m_helpButton;                     \
    using Base::m_exportButton;

class MainDialogProbe : public MainDialog
{
public:
    // A null parent makes the dialog top-level, as ShowOnScreen expects; beyond the shared list
    // this probe also exposes m_importClock.
    MainDialogProbe() : MainDialog(nullptr) {}
    VANDREL_EXPOSE_MAIN_DIALOG_CONTROLS(MainDialog)
    using MainDialog::m_importClock;
};

// The layout class with only its own handlers, made with the arguments
// MainDialog passes.
class MainDialogBaseProbe : public MainDialogBase
{
public:
    // These arguments (title, 420x460, resizable dialog style) must stay in step with what
    // MainDialog passes, or tests on this probe would lay out a dialog the program never shows.
    MainDialogBaseProbe()
        : MainDialogBase(nullptr, wxID_ANY, _("Vandrel"), wxDefaultPosition, wxSize(420, 460),
                         wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
    {
    }
    VANDREL_EXPOSE_MAIN_DIALOG_CONTROLS(MainDialogBase)
};

class UrlListDialogProbe : public UrlListDialog
{
public:
    UrlListDialogProbe() : UrlListDialog(nullptr) {}
    using UrlListDialog::m_urlListLabel;
    using UrlListDialog::m_urlTextCtrl;
};

class AboutDialogProbe : public AboutDialog
{
public:
    // The parent is optional so that a test can open the About dialog over another window; left
    // null, the dialog is top-level.
    explicit AboutDialogProbe(wxWindow* parent = nullptr) : AboutDialog(parent) {}
    using AboutDialog::m_aboutLabel;
    using AboutDialog::m_aboutOkButton;
    using AboutDialog::m_descriptionText;
    using AboutDialog::m_emblemBitmap;
    using AboutDialog::m_headerLine;
    using AboutDialog::m_logoBitmap;
    using AboutDialog::m_staticLine;
    using AboutDialog::m_titleText;
    using AboutDialog::m_usageLabel;
    using AboutDialog::m_usageNumber1;
    using AboutDialog::m_usageNumber2;
    using AboutDialog::m_usageNumber3;
    using AboutDialog::m_usageStep1;
    using AboutDialog::m_usageStep2;
    using AboutDialog::m_usageStep3;
    using AboutDialog::m_versionLabel;
    using AboutDialog::m_versionText;
};
