#include "ui/SessionListCtrl.h"

#include <algorithm>
#include <utility>

#include <wx/datetime.h>
#include <wx/intl.h>
#include <wx/settings.h>

#include "session/SessionHeader.h"
#include "text/TextConversion.h"

using namespace vandrel;

namespace {

struct ColumnLayout
{
    const char* title;
    const char* widest; // a value as wide as most of the column's, not translated
    wxListColumnFormat format;
};

// The name takes what the others leave of the list's width; each other
// column is as wide as its title or its widest usual value.
const ColumnLayout kColumns[] = {
    {wxTRANSLATE("Name"), "", wxLIST_FORMAT_LEFT},
    {wxTRANSLATE("Source"), "Session Manager", wxLIST_FORMAT_LEFT},
    {wxTRANSLATE("Date"), "0000-00-00 00:00", wxLIST_FORMAT_LEFT},
    {wxTRANSLATE("Windows"), "000", wxLIST_FORMAT_RIGHT},
    {wxTRANSLATE("Tabs"), "0,000", wxLIST_FORMAT_RIGHT},
    {wxTRANSLATE("Group"), "A group name", wxLIST_FORMAT_LEFT},
};
constexpr int kMinNameWidth = 250; // most names whole at first: a long one has its tooltip
// The name column's least width when a language's titles take more room than
// the English ones: the list's minimum width stays the same in every language.
constexpr int kNarrowestNameWidth = 150;
constexpr int kColumnPadding = 16; // the cell's margins and the sort arrow's room
constexpr int kMinListHeight = 100;

// Lower-cases ASCII letters: the content index holds the files' own UTF-8,
// too much text to convert for a case rule of every script.
std::string LowerAscii(std::string text)
{
    for (char& byte : text) {
        if (byte >= 'A' && byte <= 'Z')
            byte = static_cast<char>(byte - 'A' + 'a');
    }
    return text;
}

wxString CountText(int count)
{
    return count < 0 ? wxString() : GroupedNumber(static_cast<std::size_t>(count));
}

// Below zero when left goes first: in the direction asked for, and unknown
// values last whichever the direction.
template <typename Value>
int CompareKnown(Value left, Value right, Value unknown, bool ascending)
{
    if (left == right)
        return 0;
    if (left == unknown || right == unknown)
        return left == unknown ? 1 : -1;
    return (left < right) == ascending ? -1 : 1;
}

// -1, 0 or 1 as order is below, at or above zero: a comparison's result
// turned round without overflow.
int SignOf(int order)
{
    return (order > 0) - (order < 0);
}

// The times a date cell shows: from 1970 to the end of year 9999. A header's
// time is untrusted, and a time outside these is no save time.
constexpr std::int64_t kLatestShownMilliseconds = 253402300799999;

wxString SourceLabel(const SessionSource& entry)
{
    if (!entry.subfolderLabel.empty())
        return wxGetTranslation(entry.subfolderLabel);
    switch (entry.kind) {
    case SourceKind::SessionManagerFile:
        return _("Session Manager");
    case SourceKind::FirefoxSessionFile:
        return _("Firefox");
    case SourceKind::ClosedWindowsEntry:
        return _("Closed windows");
    case SourceKind::ChromeSessionFile:
        return _("Chromium");
    case SourceKind::TextList:
        return _("Address list");
    case SourceKind::SessionBuddySavedSession:
    case SourceKind::SessionBuddyJson:
        return _("Session Buddy");
    case SourceKind::SessionBuddyPreviousSession:
        return _("Session Buddy (previous)");
    case SourceKind::TabSessionManagerJson:
        return _("Tab Session Manager");
    }
    return wxString();
}

} // namespace

std::vector<SessionRowFacts> ReadRowFacts(const SessionCatalogue& catalogue)
{
    std::vector<SessionRowFacts> facts(catalogue.size());
    for (std::size_t index = 0; index < catalogue.size(); ++index) {
        const SessionSource& entry = catalogue[index];
        SessionRowFacts& row = facts[index];
        row.source = SourceLabel(entry);
        SessionHeaderSummary summary;
        if (entry.kind == SourceKind::SessionManagerFile
            && ReadSessionSummaryFromFile(entry.path, summary)) {
            row.milliseconds = summary.milliseconds;
            row.windows = summary.windows;
            row.tabs = summary.tabs;
            row.group = DisplayText(summary.group);
        }
    }
    return facts;
}

std::string SessionContentText(const SessionData& session)
{
    std::string text;
    for (const WindowData& window : session.windows) {
        for (const TabData& tab : window.tabs)
            text.append(tab.title).append(1, '\n').append(tab.url).append(1, '\n');
    }
    return LowerAscii(std::move(text));
}

SessionListCtrl::SessionListCtrl(wxWindow* parent)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL)
{
    EnableCheckBoxes();
    // Measured with the English titles, so that a longer translation takes
    // its room from the name column rather than widening the window.
    int othersWidth = 0;
    for (const ColumnLayout& column : kColumns) {
        const wxString title = wxGetTranslation(column.title);
        const int valueWidth = GetTextExtent(column.widest).x;
        othersWidth += *column.widest
            ? std::max(GetTextExtent(column.title).x, valueWidth) + kColumnPadding
            : 0;
        AppendColumn(title, column.format,
                     std::max(GetTextExtent(title).x, valueWidth) + kColumnPadding);
    }
    // Every column readable without scrolling sideways.
    SetMinSize(wxSize(kMinNameWidth + othersWidth + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X),
                      kMinListHeight));
    Bind(wxEVT_LIST_COL_CLICK, &SessionListCtrl::OnColumnClick, this);
    Bind(wxEVT_LIST_ITEM_CHECKED, &SessionListCtrl::OnItemChecked, this);
    Bind(wxEVT_LIST_ITEM_UNCHECKED, &SessionListCtrl::OnItemUnchecked, this);
    Bind(wxEVT_KEY_DOWN, &SessionListCtrl::OnKeyDown, this);
    Bind(wxEVT_SIZE, &SessionListCtrl::OnSize, this);
#ifdef __WXMSW__
    // Windows' own list draws its rows itself.
    m_rowsWindow = this;
#else
    // The generic list draws its rows on a child window of its own, which
    // gets the pointer's moves and shows the tooltip.
    // Its class is not declared outside the library: found by its address.
    for (wxWindow* child : GetChildren()) {
        if (static_cast<void*>(child) == static_cast<void*>(m_mainWin))
            m_rowsWindow = child;
    }
#endif
    if (m_rowsWindow)
        m_rowsWindow->Bind(wxEVT_MOTION, &SessionListCtrl::OnMouseMove, this);
}

void SessionListCtrl::SetSessions(const SessionCatalogue& catalogue,
                                  std::vector<SessionRowFacts> facts, std::vector<bool> checked)
{
    m_placeholder.clear();
    m_catalogue = &catalogue;
    m_facts = std::move(facts);
    m_checked.assign(checked.begin(), checked.end());
    m_lowerNames.clear();
    m_lowerNames.reserve(catalogue.size());
    for (const SessionSource& entry : catalogue)
        m_lowerNames.push_back(entry.displayName.Lower());
    m_nameKeys.clear();
    m_contentIndex.clear();
    m_order.resize(catalogue.size());
    for (std::size_t entry = 0; entry < m_order.size(); ++entry)
        m_order[entry] = entry;
    if (m_sorted)
        Sort();
    ShowMatching();
}

void SessionListCtrl::ShowPlaceholder(const wxString& text)
{
    m_placeholder = text;
    m_catalogue = nullptr;
    m_facts.clear();
    m_checked.clear();
    m_lowerNames.clear();
    m_nameKeys.clear();
    m_contentIndex.clear();
    m_order.clear();
    m_shown.assign(1, 0);
    SetItemCount(1);
    Refresh();
}

long SessionListCtrl::RowOfEntry(std::size_t entry) const
{
    if (!m_placeholder.empty())
        return -1;
    const auto found = std::find(m_shown.begin(), m_shown.end(), entry);
    return found == m_shown.end() ? -1 : static_cast<long>(found - m_shown.begin());
}

void SessionListCtrl::CheckEntry(std::size_t entry, bool checked)
{
    m_checked[entry] = checked;
    // The shown rows only are drawn again: finding entry's row would cost a
    // search of every row for each of the thousands an import unchecks.
    Refresh();
}

void SessionListCtrl::CheckRow(long row, bool checked)
{
    // A check event may name any row (or none): only a shown entry's counts.
    if (m_placeholder.empty() && row >= 0 && static_cast<std::size_t>(row) < m_shown.size())
        CheckEntry(EntryOfRow(row), checked);
}

void SessionListCtrl::CheckShownRows(bool checked)
{
    if (!m_placeholder.empty())
        return;
    for (const std::size_t entry : m_shown)
        m_checked[entry] = checked;
    Refresh();
}

std::vector<std::size_t> SessionListCtrl::CheckedShownEntries() const
{
    std::vector<std::size_t> entries;
    if (!m_placeholder.empty())
        return entries;
    for (const std::size_t entry : m_shown) {
        if (m_checked[entry])
            entries.push_back(entry);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

long SessionListCtrl::HighlightedRow() const
{
    return GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

void SessionListCtrl::HighlightRow(long row)
{
    const long before = HighlightedRow();
    if (before >= 0 && before != row)
        SetItemState(before, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    if (row >= 0) {
        SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                     wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        EnsureVisible(row);
    }
}

void SessionListCtrl::SortBy(SessionColumn column)
{
    m_ascending = !(m_sorted && m_sortColumn == column) || !m_ascending;
    m_sorted = true;
    m_sortColumn = column;
    const long highlighted = HighlightedRow();
    const long entry =
        highlighted >= 0 && m_placeholder.empty() ? static_cast<long>(EntryOfRow(highlighted)) : -1;
    Sort();
    ShowMatching();
    ShowSortIndicator(static_cast<int>(column), m_ascending);
    // The highlight stays with its session.
    if (entry >= 0)
        HighlightRow(RowOfEntry(static_cast<std::size_t>(entry)));
}

void SessionListCtrl::Sort()
{
    if (m_sortColumn == SessionColumn::Name && m_nameKeys.empty() && m_catalogue) {
        m_nameKeys.reserve(m_catalogue->size());
        for (const SessionSource& entry : *m_catalogue)
            m_nameKeys.emplace_back(entry.displayName);
    }
    const bool ascending = m_ascending;
    const int direction = ascending ? 1 : -1;
    const auto compare = [this, ascending, direction](std::size_t left, std::size_t right) {
        const SessionRowFacts& a = m_facts[left];
        const SessionRowFacts& b = m_facts[right];
        switch (m_sortColumn) {
        case SessionColumn::Name:
            return direction * SignOf(m_nameKeys[left].Compare(m_nameKeys[right]));
        case SessionColumn::Source:
            return direction * SignOf(a.source.CmpNoCase(b.source));
        case SessionColumn::Date:
            return CompareKnown<std::int64_t>(a.milliseconds, b.milliseconds, 0, ascending);
        case SessionColumn::Windows:
            return CompareKnown(a.windows, b.windows, -1, ascending);
        case SessionColumn::Tabs:
            return CompareKnown(a.tabs, b.tabs, -1, ascending);
        case SessionColumn::Group:
            return direction * SignOf(a.group.CmpNoCase(b.group));
        }
        return 0;
    };
    // Ties keep the catalogue's order in both directions.
    std::sort(m_order.begin(), m_order.end(), [&](std::size_t left, std::size_t right) {
        const int order = compare(left, right);
        return order != 0 ? order < 0 : left < right;
    });
}

void SessionListCtrl::Filter(const wxString& text)
{
    m_filterText = text;
    ShowMatching();
}

void SessionListCtrl::SetContentIndex(std::vector<std::string> contentIndex)
{
    m_contentIndex = std::move(contentIndex);
    ShowMatching();
}

bool SessionListCtrl::Matches(std::size_t entry, const wxString& lowerText,
                              const std::string& lowerUtf8) const
{
    return m_lowerNames[entry].Contains(lowerText)
        || (entry < m_contentIndex.size()
            && m_contentIndex[entry].find(lowerUtf8) != std::string::npos);
}

void SessionListCtrl::ShowMatching()
{
    if (!m_placeholder.empty())
        return;
    const long highlighted = HighlightedRow();
    const long highlightedEntry =
        highlighted >= 0 && static_cast<std::size_t>(highlighted) < m_shown.size()
        ? static_cast<long>(EntryOfRow(highlighted))
        : -1;
    m_shown.clear();
    if (m_filterText.empty()) {
        m_shown = m_order;
    } else {
        const wxString lowerText = m_filterText.Lower();
        const std::string lowerUtf8 = LowerAscii(m_filterText.utf8_string());
        for (const std::size_t entry : m_order) {
            if (Matches(entry, lowerText, lowerUtf8))
                m_shown.push_back(entry);
        }
    }
    if (highlighted >= 0)
        SetItemState(highlighted, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    SetItemCount(static_cast<long>(m_shown.size()));
    m_tipRow = -1; // a row may show another session now
    if (highlightedEntry >= 0) {
        const long row = RowOfEntry(static_cast<std::size_t>(highlightedEntry));
        if (row >= 0)
            HighlightRow(row);
    }
    Refresh();
}

wxString SessionListCtrl::OnGetItemText(long item, long column) const
{
    if (!m_placeholder.empty())
        return column == 0 ? m_placeholder : wxString();
    if (item < 0 || static_cast<std::size_t>(item) >= m_shown.size())
        return wxString();
    const std::size_t entry = EntryOfRow(item);
    const SessionRowFacts& facts = m_facts[entry];
    switch (static_cast<SessionColumn>(column)) {
    case SessionColumn::Name:
        return (*m_catalogue)[entry].displayName;
    case SessionColumn::Source:
        return facts.source;
    case SessionColumn::Date:
        // Local time, in an order that sorts as text too.
        return facts.milliseconds <= 0 || facts.milliseconds > kLatestShownMilliseconds
            ? wxString()
            : wxDateTime(wxLongLong(facts.milliseconds)).Format("%Y-%m-%d %H:%M");
    case SessionColumn::Windows:
        return CountText(facts.windows);
    case SessionColumn::Tabs:
        return CountText(facts.tabs);
    case SessionColumn::Group:
        return facts.group;
    }
    return wxString();
}

bool SessionListCtrl::OnGetItemIsChecked(long item) const
{
    if (!m_placeholder.empty())
        return true;
    return item >= 0 && static_cast<std::size_t>(item) < m_shown.size()
        && m_checked[EntryOfRow(item)] != 0;
}

void SessionListCtrl::OnColumnClick(wxListEvent& event)
{
    if (m_placeholder.empty() && event.GetColumn() >= 0)
        SortBy(static_cast<SessionColumn>(event.GetColumn()));
}

void SessionListCtrl::OnItemChecked(wxListEvent& event)
{
    event.Skip();
    CheckRow(event.GetIndex(), true);
}

void SessionListCtrl::OnItemUnchecked(wxListEvent& event)
{
    event.Skip();
    CheckRow(event.GetIndex(), false);
}

void SessionListCtrl::OnKeyDown(wxKeyEvent& event)
{
    const long row = HighlightedRow();
    if (event.GetKeyCode() != WXK_SPACE || event.HasAnyModifiers() || row < 0
        || !m_placeholder.empty()) {
        event.Skip();
        return;
    }
    // Through the list's own path, so that the check event reaches the dialog.
    CheckItem(row, !IsRowChecked(row));
}

void SessionListCtrl::OnMouseMove(wxMouseEvent& event)
{
    event.Skip();
    int flags = 0;
    // The generic list's HitTest takes the rows window's coordinates.
    const long row = HitTest(event.GetPosition(), flags);
    if (row == m_tipRow)
        return;
    m_tipRow = row;
    if (row < 0 || !m_placeholder.empty()) {
        m_rowsWindow->UnsetToolTip();
        return;
    }
    const SessionSource& entry = (*m_catalogue)[EntryOfRow(row)];
    m_rowsWindow->SetToolTip(entry.displayName + "\n" + DisplayPath(entry.path));
}

void SessionListCtrl::OnSize(wxSizeEvent& event)
{
    event.Skip();
    int others = 0;
    for (int column = 1; column < GetColumnCount(); ++column)
        others += GetColumnWidth(column);
    SetColumnWidth(
        0,
        std::max(kNarrowestNameWidth,
                 GetClientSize().x - others - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X)));
}
