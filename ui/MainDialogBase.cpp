/*
 * Builds the main dialog's controls and sizers, and binds their events to the virtual handlers.
 * The constructor creates the notebook, fills the Locations and Sessions pages, and then adds a
 * separator line and the button row. Handlers are bound only after that, because ConnectHandlers
 * uses the control pointers that the builders set. The builders create their controls as children
 * of m_locationsPanel or m_sessionsPanel, so each panel must exist before its helpers run. The
 * helpers hand their controls back through reference parameters into the members. The destructor
 * unbinds every handler with the same arguments it was bound with.
 */
#include "ui/MainDialogBase.h"

#include <algorithm>

#include <wx/accel.h>
#include <wx/intl.h>

namespace {
// Border in pixels of every sizer item here, and part of the width of a picture column.
constexpr int kBorder = 5;
// Reserved size of each logo and status picture; the key store block and the hint line take their
// indent from its width.
const wxSize kPictureSize(32, 32);
constexpr int kPathFieldMinHeight = 20;

// An empty item: in a box sizer, proportion 1 gives it a share of the spare room; in a flex grid
// it only fills one cell, so the next item moves to the next column.
void AddSpacer(wxSizer* sizer)
{
    sizer->Add(0, 0, 1, wxEXPAND, kBorder);
}

// Wrap(-1) turns wrapping off, so the label keeps its text on one line.
wxStaticText* CreateLabel(wxWindow* parent, const wxString& text)
{
    auto* label = new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0);
    label->Wrap(-1);
    return label;
}

// Created with no bitmap; the minimum size keeps 32 by 32 pixels of room, so setting a picture
// later moves nothing.
wxStaticBitmap* CreatePicture(wxWindow* parent)
{
    auto* picture =
        new wxStaticBitmap(parent, wxID_ANY, wxNullBitmap, wxDefaultPosition, wxDefaultSize, 0);
    picture->SetMinSize(kPictureSize);
    return picture;
}

wxButton* CreateButton(wxWindow* parent, wxWindowID id, const wxString& label)
{
    return new wxButton(parent, id, label, wxDefaultPosition, wxDefaultSize, 0);
}

// Counts the row's items up to Help and inserts the button at that index with Help's own flags and
// border, so it is spaced like the standard buttons. If Help is the third item, index is 2, the
// new button becomes the third item and Help becomes the fourth.
void InsertBeforeHelp(wxSizer* buttonRow, wxButton* button, wxButton* helpButton)
{
    std::size_t index = 0;
    for (const wxSizerItem* item : buttonRow->GetChildren()) {
        if (item->GetWindow() == helpButton)
            break;
        ++index;
    }
    const wxSizerItem* help = buttonRow->GetItem(helpButton);
    buttonRow->Insert(index, button, 0, help->GetFlag(), help->GetBorder());
}
} // namespace

MainDialogBase::MainDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                               const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    // Minimum size 420 by 270 pixels, with no maximum.
    SetSizeHints(wxSize(420, 270), wxDefaultSize);

    auto* mainSizer = new wxBoxSizer(wxVERTICAL);
    // Must exist before the page builders run, because each of them adds its panel to it.
    m_notebook = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
    BuildLocationsPage();
    BuildSessionsPage();
    // Proportion 1: the notebook takes all the height the dialog gains when resized, while the
    // line and the buttons keep their size.
    mainSizer->Add(m_notebook, 1, wxALL | wxEXPAND, kBorder);

    m_staticLine =
        new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL);
    mainSizer->Add(m_staticLine, 0, wxEXPAND | wxALL, kBorder);

    m_stdButtonSizer = new wxStdDialogButtonSizer();
    m_okButton = CreateButton(this, wxID_OK, wxEmptyString);
    m_stdButtonSizer->AddButton(m_okButton);
    m_cancelButton = CreateButton(this, wxID_CANCEL, wxEmptyString);
    m_stdButtonSizer->AddButton(m_cancelButton);
    m_helpButton = CreateButton(this, wxID_HELP, wxEmptyString);
    m_stdButtonSizer->AddButton(m_helpButton);
    // Realize puts the standard buttons into the platform's order, so Help's place is known only
    // after this call.
    m_stdButtonSizer->Realize();
    // Not a standard button: placed by hand just left of Help, wherever the
    // platform's order put Help.
    m_exportButton = CreateButton(this, wxID_ANY, _("Export..."));
    InsertBeforeHelp(m_stdButtonSizer, m_exportButton, m_helpButton);
    // Tab order follows creation order; Export... was created last, so without this Tab would
    // reach it after Help.
    m_exportButton->MoveBeforeInTabOrder(m_helpButton);
    mainSizer->Add(m_stdButtonSizer, 0, wxALIGN_RIGHT | wxBOTTOM | wxRIGHT, kBorder);

    SetSizer(mainSizer);
    // F5 sends a menu command with wxID_REFRESH, which ConnectHandlers binds on the dialog itself
    // to OnRefresh.
    wxAcceleratorEntry refreshKey(wxACCEL_NORMAL, WXK_F5, wxID_REFRESH);
    SetAcceleratorTable(wxAcceleratorTable(1, &refreshKey));
    Layout();
    Centre(wxBOTH);

    // Binding comes last, once every control the list refers to has been created.
    ConnectHandlers(true);
}

MainDialogBase::~MainDialogBase()
{
    // Unbind removes a binding only when the event type, the member function, the handler object
    // and the id all match the Bind call, so the same list runs again.
    ConnectHandlers(false);
}

void MainDialogBase::ConnectHandlers(bool connect)
{
    // One lambda serves both directions, so binding and unbinding use a single list that cannot
    // drift apart. The handlers are virtual, so a pointer to a MainDialogBase member calls the
    // derived class's override.
    const auto wire = [this, connect](wxEvtHandler* source, const auto& eventType, auto handler,
                                      int id = wxID_ANY) {
        if (connect)
            source->Bind(eventType, handler, this, id);
        else
            source->Unbind(eventType, handler, this, id);
    };
    wire(this, wxEVT_CLOSE_WINDOW, &MainDialogBase::OnClose);
    wire(m_firefoxPathText, wxEVT_TEXT, &MainDialogBase::OnFirefoxPathChanged);
    wire(m_firefoxBrowseButton, wxEVT_BUTTON, &MainDialogBase::OnBrowseFirefox);
    wire(m_keyStoreBrowseButton, wxEVT_BUTTON, &MainDialogBase::OnBrowseKeyStore);
    wire(m_chromePathText, wxEVT_TEXT, &MainDialogBase::OnChromePathChanged);
    wire(m_chromeBrowseButton, wxEVT_BUTTON, &MainDialogBase::OnBrowseChrome);
    wire(m_sessionList, wxEVT_LIST_ITEM_SELECTED, &MainDialogBase::OnSessionHighlighted);
    wire(m_filterText, wxEVT_TEXT, &MainDialogBase::OnFilterChanged);
    // The id limits this binding to the accelerator's command; the others take any id.
    wire(this, wxEVT_MENU, &MainDialogBase::OnRefresh, wxID_REFRESH);
    wire(m_selectNoneButton, wxEVT_BUTTON, &MainDialogBase::OnSelectNone);
    wire(m_selectAllButton, wxEVT_BUTTON, &MainDialogBase::OnSelectAll);
    wire(m_viewUrlsButton, wxEVT_BUTTON, &MainDialogBase::OnViewUrls);
    wire(m_closedCheckBox, wxEVT_CHECKBOX, &MainDialogBase::OnClosedChoiceChanged);
    wire(m_cancelButton, wxEVT_BUTTON, &MainDialogBase::OnCancel);
    wire(m_helpButton, wxEVT_BUTTON, &MainDialogBase::OnHelp);
    wire(m_okButton, wxEVT_BUTTON, &MainDialogBase::OnOK);
    wire(m_exportButton, wxEVT_BUTTON, &MainDialogBase::OnExport);
}

void MainDialogBase::BuildLocationsPage()
{
    m_locationsPanel =
        new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);
    // Both spacers, both store grids and the hint space have proportion 1, and only the key store
    // block has 0, so height added to the page goes to the items with proportion 1.
    AddSpacer(pageSizer);
    pageSizer->Add(BuildStoreGrid(_("Firefox Session Manager Store:"), m_firefoxStoreLabel,
                                  m_firefoxLogoBitmap, m_firefoxStatusBitmap, m_firefoxPathText,
                                  m_firefoxBrowseButton),
                   1, wxEXPAND, kBorder);
    // Not a share of the extra height, which the page's proportional items
    // each get as much of as the tallest of them needs.
    pageSizer->Add(BuildKeyStoreBlock(), 0, wxEXPAND, kBorder);
    AddSpacer(pageSizer);
    pageSizer->Add(BuildStoreGrid(_("Chrome Session Buddy Store:"), m_chromeStoreLabel,
                                  m_chromeLogoBitmap, m_chromeStatusBitmap, m_chromePathText,
                                  m_chromeBrowseButton),
                   1, wxEXPAND, kBorder);
    pageSizer->Add(BuildHintSpace(), 1, wxEXPAND, kBorder);

    m_locationsPanel->SetSizer(pageSizer);
    m_locationsPanel->Layout();
    // Fit sets the panel to its sizer's minimum size, which the notebook then uses as the page's
    // best size.
    pageSizer->Fit(m_locationsPanel);
    // True makes Locations the page shown first.
    m_notebook->AddPage(m_locationsPanel, _("Locations"), true);
}

wxFlexGridSizer* MainDialogBase::BuildStoreGrid(const wxString& label, wxStaticText*& storeLabel,
                                                wxStaticBitmap*& logoBitmap,
                                                wxStaticBitmap*& statusBitmap,
                                                wxTextCtrl*& pathText, wxButton*& browseButton)
{
    // Two rows of four cells: the label sits over the third column; logo, status, path field and
    // Browse... form the second row. Only column 2, the path field's, grows with the width.
    auto* grid = new wxFlexGridSizer(2, 4, 0, 0);
    grid->AddGrowableCol(2, 0);
    grid->SetFlexibleDirection(wxBOTH);
    grid->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);

    // Two empty cells move the label over the path field, and the spacer after it fills the fourth
    // cell.
    AddSpacer(grid);
    AddSpacer(grid);
    storeLabel = CreateLabel(m_locationsPanel, label);
    grid->Add(storeLabel, 0, wxALL, kBorder);
    AddSpacer(grid);

    logoBitmap = CreatePicture(m_locationsPanel);
    // The pictures, the field and the button of a row share one centre line,
    // whichever of them is the tallest on this platform.
    grid->Add(logoBitmap, 0, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    statusBitmap = CreatePicture(m_locationsPanel);
    grid->Add(statusBitmap, 0, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    // No border of its own: the row sizer from BuildPathField already puts kBorder around the
    // field.
    grid->Add(BuildPathField(pathText), 1, wxEXPAND, kBorder);
    browseButton = CreateButton(m_locationsPanel, wxID_ANY, _("Browse..."));
    grid->Add(browseButton, 0, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    return grid;
}

wxSizer* MainDialogBase::BuildKeyStoreBlock()
{
    // Lined up with the Session Manager field above: past the store grid's
    // two picture columns, Browse... at the right.
    const int pictureColumns = 2 * (kPictureSize.x + 2 * kBorder);
    // Two rows of three cells: indent, label and an empty cell; then indent, field and Browse....
    // Column 1 grows.
    auto* grid = new wxFlexGridSizer(2, 3, 0, 0);
    grid->AddGrowableCol(1, 0);
    // Adds an empty item 84 pixels wide and 0 high, holding the indent.
    grid->Add(pictureColumns, 0);
    m_keyStoreLabel = CreateLabel(m_locationsPanel, _("Key store:"));
    grid->Add(m_keyStoreLabel, 0, wxALL, kBorder);
    // Fills the third cell, so the field row starts in the first column.
    grid->Add(0, 0);

    grid->Add(pictureColumns, 0);
    grid->Add(BuildPathField(m_keyStorePathText), 1, wxEXPAND, kBorder);
    // Empty stands for the default, which the hint names.
    m_keyStorePathText->SetHint(_("The sessions folder's profile"));
    m_keyStoreBrowseButton = CreateButton(m_locationsPanel, wxID_ANY, _("Browse..."));
    grid->Add(m_keyStoreBrowseButton, 0, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    return grid;
}

// The field sits in its own row sizer, so its border lies inside the grid cell and the cell can
// stretch it with wxEXPAND.
wxSizer* MainDialogBase::BuildPathField(wxTextCtrl*& pathText)
{
    auto* pathSizer = new wxBoxSizer(wxHORIZONTAL);
    pathText = new wxTextCtrl(m_locationsPanel, wxID_ANY, wxEmptyString, wxDefaultPosition,
                              wxDefaultSize, 0);
    // At least 20 pixels high, but never below the toolkit's own height for
    // a field (GTK's is about 34), which would crop the text against the frame.
    pathText->SetMinSize(wxSize(-1, std::max(kPathFieldMinHeight, pathText->GetBestSize().y)));
    pathSizer->Add(pathText, 1, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    return pathSizer;
}

wxSizer* MainDialogBase::BuildHintSpace()
{
    // The last spacer of the page, holding the hint at its top: the store
    // blocks keep their size and their share of the page's height, and the
    // hint keeps its room when hidden, so that showing it moves nothing.
    auto* space = new wxBoxSizer(wxVERTICAL);
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    // Under the path field: past the store grid's two picture columns.
    line->AddSpacer(2 * (kPictureSize.x + 2 * kBorder));
    m_chromeHintText =
        CreateLabel(m_locationsPanel, _("Not found - use Export... for today's Session Buddy"));
    line->Add(m_chromeHintText, 0, wxLEFT | wxRIGHT | wxRESERVE_SPACE_EVEN_IF_HIDDEN, kBorder);
    // Proportion 0 keeps the hint line at its natural height at the top, and the space's extra
    // height stays empty below it.
    space->Add(line, 0, 0, kBorder);
    return space;
}

void MainDialogBase::BuildSessionsPage()
{
    m_sessionsPanel =
        new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);
    auto* filterRow = new wxBoxSizer(wxHORIZONTAL);
    m_filterText = new wxTextCtrl(m_sessionsPanel, wxID_ANY);
    m_filterText->SetHint(_("Filter by name, title or address"));
    // The filter takes the row's width; the count keeps its natural width, 5 pixels to the right.
    filterRow->Add(m_filterText, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, kBorder);
    // Created with no text.
    m_filterCountText = CreateLabel(m_sessionsPanel, wxString());
    filterRow->Add(m_filterCountText, 0, wxALIGN_CENTER_VERTICAL, kBorder);
    // No bottom border: the list's own border separates it from the filter row.
    pageSizer->Add(filterRow, 0, wxLEFT | wxRIGHT | wxTOP | wxEXPAND, kBorder);
    m_sessionList = new SessionListCtrl(m_sessionsPanel);
    // Proportion 1: the list takes the page's extra height.
    pageSizer->Add(m_sessionList, 1, wxALL | wxEXPAND, kBorder);

    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    m_selectNoneButton = CreateButton(m_sessionsPanel, wxID_ANY, _("Select None"));
    buttonRow->Add(m_selectNoneButton, 0, wxALL, kBorder);
    m_selectAllButton = CreateButton(m_sessionsPanel, wxID_ANY, _("Select All"));
    buttonRow->Add(m_selectAllButton, 0, wxALL, kBorder);
    m_viewUrlsButton = CreateButton(m_sessionsPanel, wxID_ANY, _("View URLs for Highlighted"));
    buttonRow->Add(m_viewUrlsButton, 0, wxALL, kBorder);
    pageSizer->Add(buttonRow, 0, 0, kBorder);
    m_closedCheckBox =
        new wxCheckBox(m_sessionsPanel, wxID_ANY, _("Include closed windows and tabs"));
    // No top border: the buttons' borders above already give the gap.
    pageSizer->Add(m_closedCheckBox, 0, wxLEFT | wxRIGHT | wxBOTTOM, kBorder);

    m_sessionsPanel->SetSizer(pageSizer);
    m_sessionsPanel->Layout();
    pageSizer->Fit(m_sessionsPanel);
    // False leaves Sessions unselected, so Locations stays the page shown first.
    m_notebook->AddPage(m_sessionsPanel, _("Sessions"), false);
}
