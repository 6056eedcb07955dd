/*
 * Defines the one tutorial progress record, all zero at program start.
 */
#include "net/matchrecords.h"

TutorialProgressRecord g_TutorialProgress = {};
