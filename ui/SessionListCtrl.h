#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <wx/listctrl.h>
#include <wx/string.h>

#include "session/SessionData.h"
#include "stores/SessionCatalogue.h"
#include "text/NaturalOrder.h"

// What the session list shows of an entry besides its name, from what the
// listing reads cheaply; unknown values leave their cells empty.
struct SessionRowFacts
{
    wxString source;               // where it comes from: a subfolder's or a kind's short label
    std::int64_t milliseconds = 0; // the session's own time; 0 when unknown
    int windows = -1;              // -1 when unknown
    int tabs = -1;
    wxString group;
};

// The facts of each entry of catalogue: a Session Manager file's from its
// header (a small read each), only the source for the other kinds, whose
// files would have to be read whole.
std::vector<SessionRowFacts> ReadRowFacts(const vandrel::SessionCatalogue& catalogue);

// The titles and addresses of the session's tabs, one a line, lower-cased as
// the filter compares them.
std::string SessionContentText(const vandrel::SessionData& session);

enum class SessionColumn { Name, Source, Date, Windows, Tabs, Group };

// The Sessions page's list: a virtual report list with a check box a row,
// one row for each shown entry of a catalogue. The checks are kept here, one
// an entry, so that an entry keeps its check while a filter hides it. Rows
// start in the catalogue's order; a click on a column's header sorts by it,
// a second click reverses. Rows are made only when drawn: a thousand sessions
// cost an index each, not a row.
class SessionListCtrl : public wxListCtrl
{
public:
    explicit SessionListCtrl(wxWindow* parent);

    // Lists catalogue (kept by reference: it must outlive the list or the
    // next call) with facts and checked, one of each an entry, keeping the
    // sort and the filter text; the content index is dropped.
    void SetSessions(const vandrel::SessionCatalogue& catalogue, std::vector<SessionRowFacts> facts,
                     std::vector<bool> checked);
    // One checked row of text, standing for no entry.
    void ShowPlaceholder(const wxString& text);

    std::size_t EntryCount() const { return m_checked.size(); }
    // The rows shown, each an entry unless the placeholder is shown.
    std::size_t RowCount() const { return m_shown.size(); }
    std::size_t EntryOfRow(long row) const { return m_shown[static_cast<std::size_t>(row)]; }
    // The row showing entry, or -1 while it is hidden.
    long RowOfEntry(std::size_t entry) const;

    bool IsEntryChecked(std::size_t entry) const { return m_checked[entry] != 0; }
    void CheckEntry(std::size_t entry, bool checked);
    bool IsRowChecked(long row) const { return OnGetItemIsChecked(row); }
    void CheckRow(long row, bool checked);
    // Checks or clears every shown row; hidden ones keep theirs.
    void CheckShownRows(bool checked);
    // The checked entries that are shown, in the catalogue's order.
    std::vector<std::size_t> CheckedShownEntries() const;

    // The highlighted row, -1 when none.
    long HighlightedRow() const;
    void HighlightRow(long row);

    // Sorts by column, or reverses the order when it is already sorted by it.
    void SortBy(SessionColumn column);

    // Shows the entries whose name holds text, case aside, and, once the
    // content index is there, those whose titles or addresses hold it.
    void Filter(const wxString& text);
    // For each entry, the titles and addresses of its tabs, lower-cased
    // (ASCII letters only), which Filter searches too.
    void SetContentIndex(std::vector<std::string> contentIndex);
    bool HasContentIndex() const { return !m_contentIndex.empty() || EntryCount() == 0; }
    const wxString& FilterText() const { return m_filterText; }

protected:
    wxString OnGetItemText(long item, long column) const override;
    bool OnGetItemIsChecked(long item) const override;

private:
    void OnColumnClick(wxListEvent& event);
    void OnItemChecked(wxListEvent& event);
    void OnItemUnchecked(wxListEvent& event);
    // Space toggles the highlighted row's check, which the generic list
    // does not do by itself.
    void OnKeyDown(wxKeyEvent& event);
    // The tooltip holds the whole name and the file of the row under the pointer.
    void OnMouseMove(wxMouseEvent& event);
    void OnSize(wxSizeEvent& event);
    // m_order sorted by m_sortColumn, ascending or not.
    void Sort();
    // m_shown from m_order and the filter, and the list redrawn with it.
    void ShowMatching();
    bool Matches(std::size_t entry, const wxString& lowerText, const std::string& lowerUtf8) const;

    const vandrel::SessionCatalogue* m_catalogue = nullptr;
    std::vector<SessionRowFacts> m_facts;
    std::vector<char> m_checked;                     // one an entry
    std::vector<wxString> m_lowerNames;              // one an entry, for the filter
    std::vector<vandrel::NaturalSortKey> m_nameKeys; // made at the first sort by name
    std::vector<std::string> m_contentIndex;         // empty until set
    std::vector<std::size_t> m_order;                // every entry, in the sorted order
    std::vector<std::size_t> m_shown;                // the entries shown, row by row
    wxString m_placeholder;                          // shown alone when not empty
    wxString m_filterText;
    bool m_sorted = false;
    SessionColumn m_sortColumn = SessionColumn::Name;
    bool m_ascending = true;
    long m_tipRow = -1; // the row whose tooltip is shown
    wxWindow* m_rowsWindow =
        nullptr; // the window that draws the rows: the generic list's child, or the list
};
