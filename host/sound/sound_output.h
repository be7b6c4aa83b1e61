#pragma once

class HostBridge;
class OutputDeviceChooser;
class OutputDeviceMenu;

// The Audio menu's device choice, and the page told when the sound server goes and comes back.
void connectOutputDeviceChoice(OutputDeviceChooser &chooser, OutputDeviceMenu &menu, HostBridge &bridge);
