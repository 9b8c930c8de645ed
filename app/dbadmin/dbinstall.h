// Registers the database properties window where the folder commands open
// it (commandHooks(): showProperties, unloadProperties, propertiesShown).
#pragma once

#include <cstdint>
#include <string>

// Builds the window for page (1 users, login and groups; 2 statistics,
// backup and advanced; 3 the user tool bar toolbar with button selected
// first), runs its set-up and shows it modally. The window stays loaded
// after it closes, so that its state can be read, until dpUnloadProperties.
void dpShowProperties(int16_t page, const std::string& trigger, int16_t toolbar, int16_t button);
// Destroys the window; nothing when it is not loaded.
void dpUnloadProperties();
// True while the window is on screen.
bool dpPropertiesShown();

// Puts the three routines into commandHooks().
void dpInstallProperties();
