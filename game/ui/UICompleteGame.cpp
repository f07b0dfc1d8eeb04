#include "game/ui/UICompleteGame.h"

#include "engine/scene/TypeInfo.h"
#include "game/flow/GameController.h"

namespace game {

BX_REGISTER(UICompleteGame, engine::Behaviour, BX_FIELD(pauseBeforeNext), BX_FIELD(autoContinue));

UICompleteGame* UICompleteGame::Instance = nullptr;

void UICompleteGame::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void UICompleteGame::Init(bool isWin, int reward) {
  m_win = isWin;
  m_reward = reward;
  if (!autoContinue) return;
  StopRoutine(m_continue);
  m_continue = StartRoutine(IEContinue(isWin));
}

engine::Routine UICompleteGame::IEContinue(bool isWin) {
  co_await engine::WaitForSeconds(pauseBeforeNext);
  GameController* gc = GameController::Instance;
  if (!gc || !gc->Ended()) co_return;
  if (isWin)
    gc->NextAndInitLevel();
  else
    gc->ResetAndInitLevel();
}

}  // namespace game
