// Inter-process messages: while a database is open the program keeps one
// receiver that other programs of the same user (and other running copies)
// address by its numeric id, the value of the script variable `hwnd`. Every
// message it takes runs the database's message handler (the action line of
// the property "ipcmsg_script") with the variables wparam, lparam, dwdata
// and lpdata, through the registered IpcService.
//
// Messages arrive on a local socket (core/ipcwire.h), are queued and handled
// from the main event loop, never from inside a nested loop (a modal dialog
// or a long operation that lets events run); the sender's call returns when
// its message has been handled.
#pragma once

#include <cstdint>
#include <string>

#include "core/ipcwire.h"

// The four texts a message hands to the handler.
struct IpcVars {
    std::string wparam;  // wParam, signed decimal
    std::string lparam;  // lParam, signed decimal
    std::string dwdata;  // dwData, signed decimal (copy-data messages; else "")
    std::string lpdata;  // the data up to its first zero byte (copy-data; else "")
};

// What the receiver needs of the action engine.
class IpcService {
public:
    virtual ~IpcService() = default;
    // Runs the database's message handler with the four variables set in a
    // fresh variables frame (the engine's ordinary variable setter, in the
    // order wparam, lparam, dwdata, lpdata).
    virtual void ipcRunHandler(const IpcVars& vars) = 0;
    // Frees the outside libraries that the library-call action has loaded.
    virtual void actFreeLibraries() = 0;
};

// Registers the action engine's side (nullptr: none; messages are then
// answered without running anything). Registration does not transfer
// ownership.
void setIpcService(IpcService* service);
IpcService* ipcService();

// Creates a new receiver with a new id after removing the old one (so the id
// changes at every call). False when no receiver could be made.
bool sysIpcHookOn();
// Removes the receiver (its queued messages are dropped and their senders
// answered with a refusal) and frees the action engine's outside libraries.
void sysIpcHookOff();
// The receiver's id (the value of `hwnd`); 0 while none exists.
int32_t sysIpcHandle();

// Handles one message: copy-data, 0xB0 and WM_USER messages run the
// handler with their variables; other messages are ignored.
void sysIpcWndProc(const IpcMessage& message);

// Sends text with number to receiver target as a copy-data message (wParam
// the own receiver's id, lParam 0) and waits until it has been handled, at
// most timeoutMs (30 seconds unless given). A text longer than 1 MiB is not
// sent. A message to the own receiver is queued and handled from the main
// loop. True when handled (or queued for the own receiver).
bool sysSendCopyData(int32_t target, int32_t number, const std::string& text,
                     int timeoutMs = kIpcSendTimeoutMs);
// Sends a plain message of two numbers (kIpcUser) to receiver target and
// waits as sysSendCopyData does; a message to the own receiver is queued.
// True when handled (or queued).
bool sysSendUserMessage(int32_t target, int32_t wparam, int32_t lparam,
                        int timeoutMs = kIpcSendTimeoutMs);
