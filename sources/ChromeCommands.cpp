#include "sources/ChromeCommands.h"

namespace vandrel::snss {

std::int32_t SessionId(std::int32_t value)
{
    return value > 0 ? value : kInvalidId;
}

bool ReadToken(PickleReader& pickle, GroupToken& token)
{
    return pickle.ReadUInt64(token.first) && pickle.ReadUInt64(token.second);
}

bool ReadNavigation(std::string_view payload, std::int32_t& tab, Navigation& navigation)
{
    PickleReader pickle(payload);
    std::int32_t index = 0;
    std::int32_t transition = 0;
    std::string_view url;
    std::string_view pageState;
    if (!pickle.ReadInt32(tab) || !pickle.ReadInt32(index) || !pickle.ReadString(url)
        || !pickle.ReadString16(navigation.title) || !pickle.ReadString(pageState)
        || !pickle.ReadInt32(transition))
        return false;
    tab = SessionId(tab);
    navigation.index = index;
    navigation.url = url;
    return true;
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
