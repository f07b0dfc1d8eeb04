#include "game/battle/SoulServices.h"

namespace game {

namespace {
SoulServices g_default;
SoulServices* g_installed = nullptr;
}  // namespace

SoulServices& Souls() { return g_installed ? *g_installed : g_default; }

SoulServices* SetSoulServices(SoulServices* services) {
  SoulServices* old = g_installed;
  g_installed = services;
  return old;
}

}  // namespace game
