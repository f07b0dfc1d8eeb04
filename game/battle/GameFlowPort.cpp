#include "game/battle/GameFlowPort.h"

namespace game {

namespace {
GameFlowPort g_idle;
GameFlowPort* g_flow = nullptr;
}  // namespace

GameFlowPort& GameFlowPort::Get() { return g_flow ? *g_flow : g_idle; }
void GameFlowPort::Set(GameFlowPort* flow) { g_flow = flow; }

}  // namespace game
