/*
 * Helpers shared by both session file readers: they map raw ids to session ids, read group tokens
 * and navigations from pickled payloads, pool texts, and turn bounds and show states into the
 * model's window fields. ReadNavigation relies on KeptTexts so that a navigation's address and
 * title outlive the record payload they came from. FailAt records where a replay stopped.
 */
#include "sources/ChromeCommands.h"

#include "text/JsonText.h"

namespace vandrel::snss {

std::int32_t SessionId(std::int32_t value)
{
    // Zero and every negative value become kInvalidId, so SessionId(0) and SessionId(-7) both give
    // -1.
    return value > 0 ? value : kInvalidId;
}

bool ReadToken(PickleReader& pickle, GroupToken& token)
{
    // The high half is read before the low half, and the result is false as soon as either read
    // fails.
    return pickle.ReadUInt64(token.first) && pickle.ReadUInt64(token.second);
}

std::string_view KeptTexts::Keep(std::string_view text)
{
    // A block holds many texts; what is left of one too short for the next
    // text is not used. Blocks grow, so that a small file takes little.
    constexpr std::size_t kLargestBlockSize = std::size_t{8} << 20;
    // An empty text takes no space and opens no block.
    if (text.empty())
        return std::string_view();
    if (text.size() > m_left) {
        // A text larger than the next block size gets a block of exactly its size. With
        // m_nextBlockSize at 64 KiB, a 100 KiB text gets a 100 KiB block, and the block after it
        // is 128 KiB.
        const std::size_t size = std::max(m_nextBlockSize, text.size());
        m_free = m_blocks.emplace_back(AllocateLargeBlock(size)).get();
        m_left = size;
        m_nextBlockSize = std::min(2 * m_nextBlockSize, kLargestBlockSize);
    }
    std::copy(text.begin(), text.end(), m_free);
    const std::string_view kept(m_free, text.size());
    m_free += text.size();
    m_left -= text.size();
    return kept;
}

bool ReadNavigation(std::string_view payload, KeptTexts& texts, std::int32_t& tab,
                    Navigation& navigation)
{
    PickleReader pickle(payload);
    std::int32_t index = 0;
    std::int32_t transition = 0;
    std::string_view pageState;
    if (!pickle.ReadInt32(tab) || !pickle.ReadInt32(index) || !pickle.ReadString(navigation.url)
        || !pickle.ReadString16Units(navigation.titleUnits) || !pickle.ReadString(pageState)
        || !pickle.ReadInt32(transition))
        return false;
    tab = SessionId(tab);
    navigation.index = index;
    // The views from the pickle point into the record's payload, so they are replaced by pooled
    // copies.
    navigation.url = texts.Keep(navigation.url);
    navigation.titleUnits = texts.Keep(navigation.titleUnits);
    return true;
}

void SetTabTexts(const Navigation& navigation, TabData& tab)
{
    // Chromium's texts are plain: written into the model's form here.
    tab.url = ModelTextOfPlain(navigation.url);
    tab.title = ModelTextOfPlain(Utf8OfString16(navigation.titleUnits));
}

void SetGeometry(const Bounds& bounds, WindowData& window)
{
    window.screenX = std::to_string(bounds.x);
    window.screenY = std::to_string(bounds.y);
    window.width = std::to_string(std::max(bounds.width, 0));
    window.height = std::to_string(std::max(bounds.height, 0));
}

WindowState StateOfShowState(std::int32_t showState)
{
    switch (showState) {
    case 2:
        return WindowState::Minimized;
    case 3:
        return WindowState::Maximized;
    case 5:
        return WindowState::Fullscreen;
    default:
        return WindowState::Normal;
    }
}

bool FailAt(const SnssRecord& record, ReadError code, ReadFailure& failure)
{
    failure.code = code;
    failure.offset = record.offset;
    failure.number = record.command;
    return false;
}

} // namespace vandrel::snss
