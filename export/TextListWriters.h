#pragma once

#include <ostream>

#include "export/SessionExport.h"

namespace vandrel {

// The exports that are lists of lines to paste anywhere. A tab without an
// address is left out of each, and so is a window without any.
class TextListWriter : public SessionWriter
{
public:
    void Begin() override {}
    void Finish() override {}

protected:
    explicit TextListWriter(std::ostream& out) : m_out(out) {}
    // A blank line before what follows, unless it is the first.
    void SetApart();
    // The windows of session that have addresses, each as first(window) and
    // then tab(tab) for each tab with an address.
    template <typename FirstOfWindow, typename TabLine>
    void ForEachAddress(const SessionData& session, FirstOfWindow first, TabLine tab);

    std::ostream& m_out;

private:
    bool m_written = false;
};

// OneTab's list, which OneTab imports and many tab managers read: a line
// "address | title" per tab, a blank line between groups; each window a
// group, the windows of all sessions one after another.
class OneTabWriter : public TextListWriter
{
public:
    explicit OneTabWriter(std::ostream& out) : TextListWriter(out) {}
    void Add(const SessionData& session) override;
};

// A plain list of addresses, one a line, as "open all" tools read them:
// each session begins with a comment line "# <name>" (the only comment
// lines), and a blank line stands between windows and between sessions.
class AddressListWriter : public TextListWriter
{
public:
    explicit AddressListWriter(std::ostream& out) : TextListWriter(out) {}
    void Add(const SessionData& session) override;
};

// Markdown (CommonMark): a heading "# <name>" per session, "## Window N"
// (or a closed window's label) per window, and a list item
// "- [title](<address>)" per tab, the address as the title when it has
// none. Every text is escaped so that it reads back as itself.
class MarkdownWriter : public TextListWriter
{
public:
    explicit MarkdownWriter(std::ostream& out) : TextListWriter(out) {}
    void Add(const SessionData& session) override;
};

} // namespace vandrel
