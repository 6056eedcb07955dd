// The front-end's messenger window as a host screen carries it: the program registers
// the maker with SetMessengerMaker, and the host's base class owns the window made.
#pragma once

class BaseModule;
class MessengerWindow;

// A created window (its common layer built and its controls loaded) that draws only its
// own content and pop-ups, the host drawing the bars, the pointer and the transition;
// null when it cannot be made.
BaseModule* MakeEmbeddedMessenger();
// The window `host` carries; null when it has none.
MessengerWindow* HostedMessenger(const BaseModule& host);
