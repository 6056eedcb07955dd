/*
 * Looks message ids up in the compile-time table; unknown ids give null or false.
 */
#include "net/messages.h"

const char* MessageName(WORD id) {
  const message::Info* info = message::Find(id);
  return info != nullptr ? info->name : nullptr;
}

bool MessageEndsDrain(WORD id) {
  const message::Info* info = message::Find(id);
  return info != nullptr && info->drain == message::Ends;
}
