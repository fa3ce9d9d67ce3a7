/*
 * Turns a bare address or the parts of a mail into a URL and hands it to the platform's opener.
 * openWebPage has buildWebAddress check the scheme first and leaves full screen only once the
 * address has passed. openMailTo builds its link with buildMailToAddress and, when the opener
 * refuses a link that carried the body, calls itself once more with the body on the clipboard.
 * Without a platform object nothing opens and both return false.
 */
#include "net/client/WebLinks.h"

#include "core/Log.h"
#include "core/PlatformSystem.h"
#include "core/StringUtil.h"
#include "graphics/render/RendererServices.h"

namespace
{
constexpr const char* ClipboardNotice = "The message body was too big, so I had to use the copy and paste method.  "
                                        "Please hit ctrl-V to paste the message into the email.";

// A full-screen game gives the screen up before the desktop opens something over it.
void leaveFullScreen()
{
    if (g_rendererServices && g_rendererServices->isFullScreen())
        g_rendererServices->giveUpScreen();
}

bool openAddress(const std::string& address)
{
    return g_platform && g_platform->openUrl(address);
}
}

bool buildWebAddress(const std::string& address, std::string& out)
{
    // A scheme is the letters before the first colon ("example.org:8080" has none).
    const size_t colon = address.find(':');
    const bool hasScheme = colon != std::string::npos && colon > 0 &&
                           address.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") == colon;
    if (!hasScheme)
    {
        out = "http://" + address;
        return true;
    }
    const std::string scheme = address.substr(0, colon);
    if (equalsNoCase(scheme, "http") || equalsNoCase(scheme, "https") || equalsNoCase(scheme, "mailto"))
    {
        out = address;
        return true;
    }
    logPrint(LogWarning, "Not opened: %s is no web or mail address\n", address.c_str());
    return false;
}

bool openWebPage(const std::string& address)
{
    std::string full;
    if (address.empty() || !buildWebAddress(address, full))
        return false;
    leaveFullScreen();
    return openAddress(full);
}

std::string buildMailToAddress(const std::string& address, const std::string& subject, const std::string& body,
                               bool useClipboard)
{
    std::string out = "mailto:" + address;
    if (!subject.empty() || !body.empty())
        out += "?";
    if (!subject.empty())
        out += "subject=" + subject;
    if (body.empty())
        return out;
    out += "&body=";
    if (useClipboard)
        return out + ClipboardNotice;
    for (const char c : body)
    {
        // A bare & would end the body field and begin another one.
        if (c == '&')
            out += "%26";
        else if (c == '\n')
            out += "%0a";
        else
            out += c;
    }
    return out;
}

bool openMailTo(const std::string& address, const std::string& subject, const std::string& body, bool useClipboard)
{
    if (useClipboard && !body.empty() && g_platform)
        g_platform->copyToClipboard(nullptr, body, false);
    if (openAddress(buildMailToAddress(address, subject, body, useClipboard)))
        return true;
    // Long mail links are refused by some openers: the body goes by the clipboard then.
    if (!useClipboard && !body.empty())
        return openMailTo(address, subject, body, true);
    // Reached with an empty body or on the clipboard try, so the retry cannot repeat endlessly.
    return false;
}
