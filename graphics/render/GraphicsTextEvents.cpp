// Text events: the short texts the game shows for a while (centre texts, the pause notice) and the
// message log in the corner, kept, scrolled, hidden and saved with the character.
#include "graphics/render/GraphicsSystem.h"

#include "client/game/GameClient.h"
#include "core/BitStream.h"
#include "core/ColorSystem.h"
#include "core/LocalizationSystem.h"
#include "core/TimerSystem.h"
#include "net/ClientSystem.h"
#include "ui/framework/UIServices.h"

#include <algorithm>

namespace
{
// Without a timer system the clock stands at a default TimeSpan, so callers need no null check of
// their own.
TimeSpan now()
{
    return g_timerSystem ? g_timerSystem->runningTime() : TimeSpan();
}

// The seconds of the last frame as the timer ticked them.
float lastFrameSeconds()
{
    // The difference of the two readings is divided by 1000 to give seconds, so 16 becomes 0.016.
    // Without a timer no time passes.
    return g_timerSystem
               ? static_cast<float>(TimerSystem::elapsedBetween(g_timerSystem->previousReading(),
                                                                g_timerSystem->currentReading())) /
                     1000.0f
               : 0.0f;
}

TextEventLayout textEventLayout()
{
    return g_uiServices ? g_uiServices->getTextEventLayout() : TextEventLayout();
}

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

// The newlines of a text that have something other than blanks after them: the lines a text
// takes beyond its first.
int32_t extraLines(const WideString& text)
{
    // The scan runs from the end so that trailing newlines are never counted. "a\nb\n" gives 1:
    // the last newline has nothing after it, then b sets contentAfter, then the first newline
    // counts.
    int32_t extra = 0;
    bool contentAfter = false;
    for (size_t i = text.size(); i-- > 0;)
    {
        if (text[i] == u'\n' && contentAfter)
            ++extra;
        else if (!isBlank(text[i]))
            contentAfter = true;
    }
    return extra;
}

const Vector3 textEventsWhite{1.0f, 1.0f, 1.0f};

// The palette's first colour, behind the log and the centre texts.
Vector3 boxColor()
{
    const Color colour = ColorSystem::getColor(0);
    return {colour.r, colour.g, colour.b};
}
}

void GraphicsSystem::addCenterText(const std::string& text)
{
    const TextEventLayout layout = textEventLayout();
    // The position is the middle of the text, which addTextEvent turns into a corner. Being
    // unstacked, a new centre text takes the place of the one still showing.
    addTextEvent(text, layout.centerTextPosition.x, layout.centerTextPosition.y, 1.5f, TextEventKind::Center, true,
                 false);
}

// A stacked text gets an event of its own. An unstacked one overwrites the event of its kind if
// there is one, text, place and times alike, so at most one text of that kind shows and its time
// starts afresh.
void GraphicsSystem::addTextEvent(const std::string& text, float x, float y, float seconds, int32_t kind,
                                  bool centred, bool stacked)
{
    TextEvent* event = stacked ? nullptr : findTextEvent(kind);
    if (!event)
        event = &textEvents.emplace_back();
    // The text is kept as it was passed in, beside the translated one, because the log is saved
    // from it and translated again when it is read back.
    event->text = text;
    event->wideText = narrowToWide(text);
    if (g_localizationSystem)
        g_localizationSystem->translate(event->wideText, false);
    unescapeNewlinesWide(event->wideText);
    event->kind = kind;
    event->stacked = stacked;
    event->centred = centred;
    // endTime is where the fade starts, not where the text goes. drawTextEventPass takes the alpha
    // down to zero over one second, so expiryTime must stay that one second behind.
    event->endTime = now().addSeconds(seconds);
    event->expiryTime = event->endTime.addSeconds(1.0f);
    event->x = x;
    event->y = y;
    // Measured after translation and unescaping, since both change the size, and with the default
    // font, which is the one the draw pass uses for everything but the log.
    if (centred)
    {
        Vector2 size;
        if (const ResourceHandle* font = getCommonTexture(CommonDefaultFont))
            measureTextWide(event->wideText, size, *font);
        event->x -= size.x / 2.0f;
        event->y -= size.y / 2.0f;
    }
    // logCount counts the log entries kept, logVisible those still active. Both take the entry for
    // a new one, so log texts must be added stacked; a reused entry would be counted twice.
    if (kind == TextEventKind::Log)
    {
        ++logCount;
        ++logVisible;
    }
    event->active = true;
}

TextEvent* GraphicsSystem::findTextEvent(int32_t kind)
{
    // Events of kind None are never found, so adding one always makes a new event.
    if (kind == TextEventKind::None)
        return nullptr;
    for (TextEvent& event : textEvents)
        if (event.kind == kind)
            return &event;
    return nullptr;
}

float GraphicsSystem::getTextEventTime() const
{
    const UserVarRef& time = var(RenderVar::TextEventsTime);
    return time.isReady(false) ? time.getFloat() : 0.0f;
}

// Takes a log entry out of the active ones but leaves it in textEvents, so logCount stays. While
// scrolled back, logScroll grows as logVisible shrinks, which holds the first drawn index still:
// with 10 kept, 4 visible and scroll 2 it is 10 - 2 - 4 = 4, and afterwards 10 - 3 - 3 = 4.
void GraphicsSystem::deactivateLogEntry(TextEvent& event)
{
    event.active = false;
    --logVisible;
    if (logScroll >= 1)
        ++logScroll;
}

// Log entries are only deactivated when they expire and are erased once more are kept than the
// saved maximum. Other kinds are erased as soon as they are inactive or expired. The index moves
// on only when nothing was erased, as the next event slides into the freed place.
void GraphicsSystem::updateTextEvents()
{
    const TimeSpan current = now();
    const UserVarRef& maxSaved = var(RenderVar::MaxTextEventsSaved);
    const int32_t maximum = maxSaved.isReady(false) ? maxSaved.getInt() : 100;
    for (size_t i = 0; i < textEvents.size();)
    {
        TextEvent& event = textEvents[i];
        // Only an active event can expire, so a log entry is taken off logVisible once and not
        // again on every later update.
        const bool expired = event.active && TimeSpan::isLess(event.expiryTime, current);
        if (event.kind == TextEventKind::Log)
        {
            if (expired)
                deactivateLogEntry(event);
            // New entries are appended, so the first ones met are the oldest. With a maximum of
            // 100 and 102 kept, the first two go and the test then fails for the rest.
            if (maximum < logCount)
            {
                --logCount;
                // An entry removed while it still shows leaves the shown ones too, so that the
                // shown entries never outnumber the kept ones.
                if (event.active)
                    --logVisible;
                // The scroll may not reach past the entries left: with 4 visible, scroll 6 and the
                // count down from 10 to 9, it becomes 5.
                if (logScroll != 0 && logCount < logScroll + logVisible)
                    logScroll = logCount - logVisible;
                textEvents.erase(textEvents.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
        }
        else if (!event.active || expired)
        {
            textEvents.erase(textEvents.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
}

void GraphicsSystem::scrollTextEventsBack()
{
    // The furthest scroll is the number of inactive entries: 10 kept with 4 visible allow 6.
    logScroll = std::min(logScroll + 1, logCount - logVisible);
    logScroll = std::max(logScroll, 0);
    // Each scroll step starts the wait again; when it runs out, drawTextEventPass drops the scroll
    // to 0.
    scrollTimeout = now().addSeconds(getTextEventTime());
}

// Steps back towards the newest entries. When already there, the call dismisses the oldest active
// entry ahead of its time instead, one per call.
void GraphicsSystem::scrollTextEventsForward()
{
    if (logScroll > 0)
        --logScroll;
    else
        for (TextEvent& event : textEvents)
            if (event.kind == TextEventKind::Log && event.active)
            {
                deactivateLogEntry(event);
                break;
            }
    scrollTimeout = now().addSeconds(getTextEventTime());
}

// The flags are cleared directly, because deactivateLogEntry would move the scroll for each entry;
// both counters are reset at the end instead. logCount stays, so hidden entries are still saved.
void GraphicsSystem::hideTextEvents()
{
    for (TextEvent& event : textEvents)
        if (event.kind == TextEventKind::Log)
            event.active = false;
    logVisible = 0;
    logScroll = 0;
}

void GraphicsSystem::writeTextEventLog(BitStream& stream) const
{
    // The count goes first because readTextEventLog loops by it, so logCount must match the number
    // of log events. Times and places are not written.
    stream.writeInt(32, logCount);
    for (const TextEvent& event : textEvents)
        if (event.kind == TextEventKind::Log)
            stream.writeString(event.text);
}

// Drops every text event, not only the log. If the stream fails partway, the entries read so far
// stay and the result is false.
bool GraphicsSystem::readTextEventLog(BitStream& stream)
{
    textEvents.clear();
    logCount = 0;
    logVisible = 0;
    logScroll = 0;
    const int32_t count = stream.readInt(32);
    if (stream.hasFailed())
        return false;
    // A damaged count asks for no more entries than the log keeps, and the stream's end stops it.
    const UserVarRef& maxSaved = var(RenderVar::MaxTextEventsSaved);
    const int32_t maximum = maxSaved.isReady(false) ? maxSaved.getInt() : 100;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires. A count of 5000 with a maximum of 100 reads 100.
    const int32_t wanted = std::clamp(count, 0, std::max(maximum, 0));
    const TextEventLayout layout = textEventLayout();
    for (int32_t i = 0; i < wanted; ++i)
    {
        std::string text = stream.readString();
        if (stream.hasFailed())
            return false;
        // With zero seconds the entries begin to fade at once and expire after one second.
        addTextEvent(text, layout.eventsTextPosition.x, layout.eventsTextPosition.y, 0.0f, TextEventKind::Log, false,
                     true);
    }
    return true;
}

void GraphicsSystem::drawTextEvents(bool belowMenus)
{
    const TextEventLayout layout = textEventLayout();
    if (!layout.drawUI || (g_gameClient && g_gameClient->openingScreen))
        return;
    drawTextEventPass(belowMenus);
}

void GraphicsSystem::drawTextEventPass(bool belowMenus)
{
    const TextEventLayout layout = textEventLayout();
    const ResourceHandle* smallFont = getCommonTexture(CommonSmallDefaultFont);
    const ResourceHandle* defaultFont = getCommonTexture(CommonDefaultFont);
    const ResourceHandle* black = getCommonTexture(CommonUIBlack);
    if (!smallFont || !defaultFont || !black)
        return;
    Vector2 measured;
    measureTextWide(u"T", measured, *smallFont);
    const float lineSmall = measured.y;
    measureTextWide(u"T", measured, *defaultFont);
    const float lineDefault = measured.y;

    const TimeSpan current = now();
    if (logScroll > 0 && TimeSpan::isLess(scrollTimeout, current))
        logScroll = 0;
    // The log belongs to exactly one of the two passes, chosen by the layout; all other kinds are
    // drawn only in the pass above the menus.
    const bool logPass = layout.eventTextOnTopOfUI ? !belowMenus : belowMenus;
    const bool othersPass = !belowMenus;
    if (!logPass && !othersPass)
        return;

    // A limit below 1 means no limit. With 6 visible, a limit of 4 shows 4 and a limit of 0 shows
    // 6.
    const int32_t shown = layout.maxTextEventsShown < 1 || layout.maxTextEventsShown >= logVisible
                              ? logVisible
                              : layout.maxTextEventsShown;
    // The number of oldest log entries passed over: 10 kept, scroll 2 and 3 shown give 5. Both
    // loops below count log entries with logIndex and must skip alike, or box and text would part.
    const int32_t skip = logCount - logScroll - shown;
    const bool fullScreenMenu = g_uiServices && g_uiServices->isFullScreenMenuShown();
    const bool showsGame = g_gameClient && g_gameClient->gameRunning;
    const bool paused = g_clientSystem && g_clientSystem->isPaused();
    const bool widescreen = g_uiServices && g_uiServices->isWidescreenCentered();
    const bool fullUseSlots = var(RenderVar::FullUseSlots).isReady(false) && var(RenderVar::FullUseSlots).getBool();
    const float aspect = getScreenHeight() > 0 ? static_cast<float>(getScreenWidth()) / getScreenHeight() : 1.0f;
    // The log's position with the wide screen and the quick-use bar.
    auto placeLog = [&](float& x, float& y) {
        // Stretches the distance from the middle of a 640-wide screen by how much wider than 4:3
        // the window is. At 16:9, x = 20 becomes -300 * 1.333 + 320 = -80.
        if (widescreen)
            x = (x - 320.0f) * aspect / 1.3333334f + 320.0f;
        if (fullUseSlots)
        {
            x += layout.fullUseSlotsOffset.x;
            y += layout.fullUseSlotsOffset.y;
        }
    };

    if (logPass && !fullScreenMenu && showsGame)
    {
        float width = 0.0f;
        int32_t extra = 0;
        int32_t logIndex = 0;
        for (const TextEvent& event : textEvents)
        {
            if (event.kind != TextEventKind::Log || logIndex++ < skip)
                continue;
            measureTextWide(event.wideText, measured, *smallFont);
            width = std::max(width, measured.x);
            extra += extraLines(event.wideText);
        }
        if (width > 0.0f)
        {
            const float height = static_cast<float>(shown + logScroll + extra) * lineSmall;
            float left = layout.eventsTextPosition.x;
            // The bottom edge stays one line below the layout's position while the box grows
            // upwards: y 400, line height 10 and three lines give 380 to 410.
            float top = layout.eventsTextPosition.y + lineSmall - height;
            placeLog(left, top);
            left -= 2.0f;
            drawImage(*black, left, top, left + width + 4.0f, top + height, boxColor(),
                      layout.eventTextAlpha * 0.5f, false, false, false);
        }
    }

    std::array<int32_t, 256> stack{};
    const float frameSeconds = lastFrameSeconds();
    int32_t logIndex = 0;
    for (TextEvent& event : textEvents)
    {
        const bool isLog = event.kind == TextEventKind::Log;
        // When both passes run in a frame, this test lets the log through in one of them only, so
        // its times below are pushed on once and not twice.
        if (isLog ? !logPass : !othersPass)
            continue;
        if (isLog)
        {
            // A log entry does not age while it cannot be read: under a full-screen menu (and then
            // it is not drawn), while paused and while the log is scrolled back.
            if (fullScreenMenu || paused || logScroll > 0)
            {
                event.endTime = event.endTime.addSeconds(frameSeconds);
                event.expiryTime = event.expiryTime.addSeconds(frameSeconds);
            }
            if (fullScreenMenu)
                continue;
        }
        if (!showsGame)
            continue;
        if (isLog && logIndex++ < skip)
            continue;
        if (!event.active)
            continue;
        const ResourceHandle& font = isLog ? *smallFont : *defaultFont;
        const float line = isLog ? lineSmall : lineDefault;
        float alpha = layout.eventTextAlpha;
        // A quarter of a second past endTime, an alpha of 0.8 has become 0.6. A scrolled-back log
        // does not fade.
        if (TimeSpan::isGreater(current, event.endTime) && !(isLog && logScroll >= 1))
            alpha = std::max(0.0f, alpha * (1.0f - event.endTime.difference(current).totalSeconds()));
        const int32_t extra = extraLines(event.wideText);
        float x = event.x;
        float y = event.y;
        if (event.kind == TextEventKind::Pause && fullScreenMenu)
        {
            x = 540.0f;
            y = 5.0f;
        }
        int32_t* count = event.kind >= 0 && event.kind < static_cast<int32_t>(stack.size())
                             ? &stack[static_cast<size_t>(event.kind)]
                             : nullptr;
        if (event.stacked && count)
        {
            // Lines of one kind pile upwards from its position. With line height 10, a first entry
            // of two lines starts 10 above and sets the count to 2, so the next single line starts
            // 20 above.
            y -= static_cast<float>(*count) * line;
            y -= line * static_cast<float>(extra);
            *count += extra + 1;
        }
        if (isLog)
            placeLog(x, y);
        if (event.kind == TextEventKind::Center)
        {
            measureTextWide(event.wideText, measured, font);
            drawImage(*black, x, y, x + measured.x, y + measured.y, boxColor(), alpha * 0.75f,
                      false, false, false);
        }
        drawTextWide(font, event.wideText, x, y, textEventsWhite, true, alpha, 0.0f);
    }
}
