// The front-end's messenger window as a host screen carries it: the program registers
// the maker with SetMessengerMaker, and the host's base class owns the window made. The
// host screens reach the messenger's records and requests through here, so a screen
// reads the message family it is about and no other.
#pragma once

class BaseModule;
class MessengerWindow;

// A created window (its common layer built and its controls loaded) that draws only its
// own content and pop-ups, the host drawing the bars, the pointer and the transition;
// null when it cannot be made.
BaseModule* MakeEmbeddedMessenger();
// The window `host` carries; null when it has none.
MessengerWindow* HostedMessenger(const BaseModule& host);

// The window `host` carries shows the pop-up of a note that waits, and the note no
// longer waits; nothing without a window or a protocol client.
void PopPendingNote(const BaseModule& host);
// True while the messenger window's find dialog holds the text entry.
bool MessengerTyping();
// Asks the messenger for the information of the user named `nickname`, which the
// messenger window shows when it arrives.
void AskUserInfo(const char* nickname);
// Asks the messenger to invite anyone into the player's room.
void InviteAnyone();
