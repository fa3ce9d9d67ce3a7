// Creation and deletion of every system of the program. createSystems makes each singleton in
// one fixed order and stores it in its global role; deleteSystems removes them at shutdown in
// the order shutdown needs. The one place that picks the platform's implementations of the
// abstract roles. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Makes every system, in creation order. The user-variable registry reads the configuration
// files as soon as it exists, before any system registers a variable. A failed allocation leaves
// its role empty and creation goes on; start-up then ends with a critical error naming the role.
void createSystems();

// Deletes the systems that createSystems made, in shutdown's order, the file system last.
// Runs each system's own teardown first where it has one (closing the window, the socket layer).
void deleteSystems();

// The roles, by name, in creation order ("platform", "fileSystem", ... "modelEditor").
std::vector<std::string> systemRoleNames();
// True when the role holds an object.
bool isSystemRoleFilled(const std::string& role);

// Replaces the way one role is made, for programs that run the spine with other implementations
// (the in-process test harness runs without modal boxes, or with a failing device). An empty
// function restores the normal creation.
void overrideSystemRole(const std::string& role, std::function<void()> create);
bool hasSystemRoleOverride(const std::string& role);
void clearSystemRoleOverrides();
