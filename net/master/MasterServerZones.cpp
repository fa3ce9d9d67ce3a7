// The master server's zones: the list read from the configuration (zones.cfg), the player's choice
// through the user variable zone, the master host of the session's zone, and zones.cfg rewritten
// from each login answer that carries a list.
#include "net/master/MasterServerClient.h"

#include "core/BitStream.h"
#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/StringUtil.h"
#include "core/UserVarSystem.h"
#include "net/NetworkSystem.h"

namespace
{
std::string zonesVariableText(const std::string& name)
{
    return g_userVarSystem ? g_userVarSystem->getString(name) : std::string();
}

// A zone's name or host as zones.cfg can hold it: the configuration reader knows only the escaped
// quote, so a backslash (which would swallow the closing quote) and control characters (which
// would start a line of their own) are refused.
bool isStorableText(const std::string& text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '\\')
            return false;
    return true;
}

std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text)
    {
        if (c == '"')
            out += '\\';
        out += c;
    }
    return out + "\"";
}
}

int32_t MasterServerClient::zoneVariable() const
{
    return g_userVarSystem ? g_userVarSystem->getInt("zone") : 0;
}

void MasterServerClient::setZoneVariable(int32_t zone)
{
    if (g_userVarSystem)
        g_userVarSystem->setString("zone", formatString("%d", zone));
}

void MasterServerClient::loadZoneList()
{
    zoneListVersion = g_userVarSystem ? g_userVarSystem->getInt("zoneListVersion") : 0;
    const int32_t count = std::clamp(g_userVarSystem ? g_userVarSystem->getInt("zonesNum") : 0, 0, MaxZones);
    zoneNames.assign(static_cast<size_t>(count), std::string());
    zoneHosts.assign(static_cast<size_t>(count), std::string());
    for (int32_t zone = 0; zone < count; ++zone)
    {
        zoneNames[static_cast<size_t>(zone)] = zonesVariableText(formatString("zone%dName", zone));
        zoneHosts[static_cast<size_t>(zone)] = zonesVariableText(formatString("zone%dServerName", zone));
    }
    if (count == 0)
    {
        zoneListVersion = 0;
        zoneNames = {"Zone_Default"};
        zoneHosts = {zonesVariableText("MasterServerHost")};
    }
}

bool MasterServerClient::saveZoneList(BitStream& body)
{
    const bool present = body.readBool();
    if (body.hasFailed() || !present)
        return false;
    const int32_t version = body.readInt(32);
    const int32_t count = body.readInt(32);
    if (body.hasFailed() || count < 1 || count > MaxZones)
    {
        logPrint(LogWarning, "Master server: a zone list of %d zones was refused\n", count);
        return false;
    }
    std::vector<std::string> names(static_cast<size_t>(count));
    std::vector<std::string> hosts(static_cast<size_t>(count));
    for (int32_t zone = 0; zone < count; ++zone)
    {
        names[static_cast<size_t>(zone)] = body.readString();
        hosts[static_cast<size_t>(zone)] = body.readString();
        if (body.hasFailed() || !isStorableText(names[static_cast<size_t>(zone)]) ||
            !isStorableText(hosts[static_cast<size_t>(zone)]))
        {
            logPrint(LogWarning, "Master server: a damaged zone list was refused\n");
            return false;
        }
    }
    zoneListVersion = version;
    zoneNames = std::move(names);
    zoneHosts = std::move(hosts);
    // Without the file the new list still serves this run.
    if (g_fileSystem && !g_fileSystem->saveFileSafelyIn(DirUser, "zones.cfg", buildZoneFile()))
        logPrint(LogWarning, "Master server: zones.cfg was not written\n");
    return true;
}

std::string MasterServerClient::buildZoneFile() const
{
    std::string text = formatString("zoneListVersion %d\n", zoneListVersion);
    text += formatString("zonesNum %d\n", getZoneCount());
    for (int32_t zone = 0; zone < getZoneCount(); ++zone)
    {
        text += formatString("zone%dName %s\n", zone, quoted(zoneNames[static_cast<size_t>(zone)]).c_str());
        text += formatString("zone%dServerName %s\n", zone, quoted(zoneHosts[static_cast<size_t>(zone)]).c_str());
    }
    return text;
}

bool MasterServerClient::isZoneChanged()
{
    const int32_t zone = zoneVariable();
    if (zone < 0 || zone >= getZoneCount())
        setZoneVariable(0);
    return zoneVariable() != sessionZone;
}

bool MasterServerClient::needsRelogin()
{
    if (!isZoneChanged())
        return false;
    if (sessionZone < 0 || sessionZone >= getZoneCount())
        return true;
    return !equalsNoCase(zoneHosts[static_cast<size_t>(zoneVariable())], zoneHosts[static_cast<size_t>(sessionZone)]);
}

void MasterServerClient::resolveServerAddress()
{
    masterAddress = NetAddress{};
    if (!g_networkSystem || sessionZone < 0 || sessionZone >= getZoneCount())
        return;
    const std::string text = g_networkSystem->lookUpHostAddress(zoneHosts[static_cast<size_t>(sessionZone)]);
    // An unknown host leaves an unusable address: the login then times out.
    if (!text.empty())
        masterAddress = g_networkSystem->addressFromText(text, MasterServerPort);
}

std::string MasterServerClient::getCurrentZoneName() const
{
    if (sessionZone < 0 || sessionZone >= getZoneCount())
        return "Zone_None";
    return zoneNames[static_cast<size_t>(sessionZone)];
}
