/*
 * Builds the About window's whole layout in code. At the top is a heading row with the logo, the
 * title and the emblem, then a separator line. Below that is a body row with the About and Version
 * facts in a two-column grid, a Usage caption and a grid of numbered steps. A second line and a
 * standard button sizer holding OK close the window. Small local helpers create the texts,
 * pictures, lines and grids with shared settings, so the constructor is a sequence of
 * create-then-add steps. Both pictures are created empty for the derived class to fill, and the
 * logo's left-button presses are bound to OnLogoClick until the destructor unbinds them.
 */
#include "ui/AboutDialogBase.h"

#include <wx/intl.h>

namespace {
// Spacing in pixels: the narrow border is for the main rows, lines and buttons.
constexpr int kBorder = 5;
// The wide border surrounds the individual texts and pictures.
constexpr int kWideBorder = 15;

// A wrapWidth of -1 turns wrapping off, so the text stays on one line unless it holds its own line
// breaks; a positive width breaks it into lines of at most that many pixels.
wxStaticText* CreateText(wxWindow* parent, const wxString& text, int wrapWidth, long style = 0)
{
    auto* label = new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, style);
    label->Wrap(wrapWidth);
    return label;
}

wxStaticBitmap* CreatePicture(wxWindow* parent)
{
    return new wxStaticBitmap(parent, wxID_ANY, wxNullBitmap, wxDefaultPosition, wxDefaultSize, 0);
}

wxStaticLine* CreateLine(wxWindow* parent)
{
    return new wxStaticLine(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL);
}

// The bold captions "About:", "Version:" and "Usage:" in the normal font's size.
void MakeCaption(wxStaticText* caption)
{
    // Only the weight changes, so the captions line up in height with the plain texts beside them.
    caption->SetFont(wxFont(wxNORMAL_FONT->GetPointSize(), wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL,
                            wxFONTWEIGHT_BOLD, false, wxEmptyString));
}

wxFlexGridSizer* CreateGrid(int rows, int columns)
{
    // Both gaps are 0; the spacing between cells comes only from each item's own border.
    auto* grid = new wxFlexGridSizer(rows, columns, 0, 0);
    grid->SetFlexibleDirection(wxBOTH);
    grid->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);
    return grid;
}
} // namespace

AboutDialogBase::AboutDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                                 const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    // Default sizes here set neither a minimum nor a maximum for the dialog.
    SetSizeHints(wxDefaultSize, wxDefaultSize);

    auto* mainSizer = new wxBoxSizer(wxVERTICAL);
    auto* headingRow = new wxBoxSizer(wxHORIZONTAL);

    m_logoBitmap = new wxGenericStaticBitmap(this, wxID_ANY, wxNullBitmap, wxDefaultPosition,
                                             wxDefaultSize, 0);
    // A horizontal sizer places its items from the left; a right alignment
    // has no effect there (and wxWidgets 3.2 asserts on it), so none is asked.
    headingRow->Add(m_logoBitmap, 0, wxALL, kWideBorder);
    // With proportion 1, this stretch spacer takes all the row's spare width, so the logo stays at
    // the left while the title and emblem are pushed to the right edge.
    headingRow->Add(0, 0, 1, wxEXPAND, kBorder);
    m_titleText = CreateText(this, _("Vandrel"), -1, wxALIGN_RIGHT);
    m_titleText->SetFont(wxFont(11, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL,
                                false, wxEmptyString));
    headingRow->Add(m_titleText, 0, wxALIGN_CENTER_VERTICAL | wxALL, kWideBorder);
    m_emblemBitmap = CreatePicture(this);
    // There is no left border, because the title's wide border on its right already separates the
    // two.
    headingRow->Add(m_emblemBitmap, 0, wxTOP | wxBOTTOM | wxRIGHT, kWideBorder);
    mainSizer->Add(headingRow, 0, wxEXPAND, kBorder);

    m_headerLine = CreateLine(this);
    mainSizer->Add(m_headerLine, 0, wxEXPAND | wxALL, kBorder);

    auto* bodyRow = new wxBoxSizer(wxHORIZONTAL);
    auto* factsGrid = CreateGrid(2, 2);
    m_aboutLabel = CreateText(this, _("About:"), -1);
    MakeCaption(m_aboutLabel);
    // Right alignment puts the caption against its value in the next column.
    factsGrid->Add(m_aboutLabel, 0, wxALIGN_RIGHT | wxTOP | wxLEFT, kWideBorder);
    m_descriptionText = CreateText(this,
                                   _("A utility to import saved browsing sessions from Firefox "
                                     "(Session Manager) to Chrome (Session Buddy)."),
                                   140);
    factsGrid->Add(m_descriptionText, 0, wxALL, kWideBorder);
    m_versionLabel = CreateText(this, _("Version:"), -1);
    MakeCaption(m_versionLabel);
    factsGrid->Add(m_versionLabel, 0, wxALIGN_RIGHT | wxTOP | wxLEFT, kWideBorder);
    m_versionText = CreateText(this, _("v0.1      06/10/2011"), -1);
    factsGrid->Add(m_versionText, 0, wxTOP | wxBOTTOM | wxLEFT, kWideBorder);
    bodyRow->Add(factsGrid, 0, wxEXPAND, kBorder);

    m_usageLabel = CreateText(this, _("Usage:"), -1);
    MakeCaption(m_usageLabel);
    bodyRow->Add(m_usageLabel, 0, wxTOP | wxLEFT, kWideBorder);

    auto* usageGrid = CreateGrid(3, 2);
    m_usageNumber1 = CreateText(this, _("1."), 200);
    usageGrid->Add(m_usageNumber1, 0, wxTOP | wxBOTTOM | wxLEFT, kWideBorder);
    m_usageStep1 = CreateText(this, _("Locate stored sessions if not found automatically."), 180);
    usageGrid->Add(m_usageStep1, 0, wxALL, kWideBorder);
    m_usageNumber2 = CreateText(this, _("2."), -1);
    usageGrid->Add(m_usageNumber2, 0, wxBOTTOM | wxLEFT, kWideBorder);
    m_usageStep2 = CreateText(this,
                              _("Optionally select individual sessions to import under the "
                                "sessions tab. Note: All are selected by default."),
                              180);
    usageGrid->Add(m_usageStep2, 0, wxBOTTOM | wxRIGHT | wxLEFT, kWideBorder);
    m_usageNumber3 = CreateText(this, _("3."), -1);
    usageGrid->Add(m_usageNumber3, 0, wxBOTTOM | wxLEFT, kWideBorder);
    m_usageStep3 = CreateText(this, _("Hit OK to import."), 180);
    usageGrid->Add(m_usageStep3, 0, wxBOTTOM | wxRIGHT | wxLEFT, kWideBorder);
    // Proportion 1 lets the steps grid take the body row's spare width; the body row's own
    // proportion below gives it the dialog's spare height.
    bodyRow->Add(usageGrid, 1, wxEXPAND, kBorder);
    mainSizer->Add(bodyRow, 1, wxEXPAND, kBorder);

    m_staticLine = CreateLine(this);
    mainSizer->Add(m_staticLine, 0, wxEXPAND | wxALL, kBorder);

    m_stdButtonSizer = new wxStdDialogButtonSizer();
    m_aboutOkButton =
        new wxButton(this, wxID_OK, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0);
    m_stdButtonSizer->AddButton(m_aboutOkButton);
    // Realize must come after AddButton: it places the OK button where the platform puts
    // affirmative buttons.
    m_stdButtonSizer->Realize();
    mainSizer->Add(m_stdButtonSizer, 0, wxALIGN_RIGHT | wxBOTTOM | wxRIGHT, kBorder);

    // The sizer must be attached before Layout so that the children get their positions; Centre
    // then places the dialog in the middle of its parent.
    SetSizer(mainSizer);
    Layout();
    Centre(wxBOTH);

    // The handler is bound on the logo itself because mouse events do not travel up to the dialog
    // the way command events do.
    m_logoBitmap->Bind(wxEVT_LEFT_DOWN, &AboutDialogBase::OnLogoClick, this);
}

AboutDialogBase::~AboutDialogBase()
{
    // Unbind removes the entry only when given the same event type, method and handler object as
    // Bind.
    m_logoBitmap->Unbind(wxEVT_LEFT_DOWN, &AboutDialogBase::OnLogoClick, this);
}
