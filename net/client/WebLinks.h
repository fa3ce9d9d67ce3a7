// Opening web pages and mail from the game: the address handed to the desktop's opener (never
// through a shell), a full-screen window given up first, and a mail body that is too long for a
// link put on the clipboard instead. Main thread only.
#pragma once

#include <string>

// The address with its scheme: "http://" before an address without one; false (logged, nothing
// opened) for a scheme other than http, https and mailto.
bool buildWebAddress(const std::string& address, std::string& out);
// Opens the page; false when it was refused or the desktop could not open it.
bool openWebPage(const std::string& address);
// "mailto:" and the address, then the subject and the body ("&" as %26, line feeds as %0a), or
// with useClipboard the body copied to the clipboard and a notice in its place.
std::string buildMailToAddress(const std::string& address, const std::string& subject, const std::string& body,
                               bool useClipboard);
// Opens the mail; when the desktop refuses a link that carried the body, once more with the body
// on the clipboard.
bool openMailTo(const std::string& address, const std::string& subject, const std::string& body, bool useClipboard);
