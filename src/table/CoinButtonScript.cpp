/*
 * Polls in Update whether a further chip of CoinValue would still fit the limit and the credits,
 * and mirrors the answer in the button's own lock and look. The global lock is followed
 * separately, through its last state, to catch the frame in which it ends.
 */
#include "table/CoinButtonScript.h"

#include "game/GameScript.h"
#include "game/Slotgame.h"
#include "platform/core/ComponentRegistry.h"
#include "sprites/ButtonScript.h"
#include "sprites/SpriteFrameAniScript.h"
#include "table/CoinScript.h"

REGISTER_COMPONENT(CoinButtonScript, Component, &CoinButtonScript::Describe);

void CoinButtonScript::Describe(FieldTable<CoinButtonScript>& f) {
    f.Field("CoinValue", &CoinButtonScript::CoinValue);
    f.Field("Button", &CoinButtonScript::Button);
}

void CoinButtonScript::Update() {
    ButtonScript* button = Button.Get();
    if (!button) return;
    const bool running = GameScript::IsRunning();
    const int64_t s =
        running ? 0 : int64_t{CoinScript::GetTotalWager()} + int64_t{GameScript::GetNrOfCoins()} * CoinValue;
    const bool mustLock = running || s > GameScript::GetMaxWager() || Slotgame::Credits() < s;
    if (mustLock && !button->IsLockedSelf()) {
        button->Enable(false);
        button->Lock(true, false);
    } else if (!mustLock && button->IsLockedSelf()) {
        button->Enable(true);
        button->Lock(false, false);
    }
    const bool lockAll = OnButtonScript::IsLockedAll();
    // mLastLockAllFlag starts out true, so a first frame without the global lock also counts as
    // its end.
    if (mLastLockAllFlag && !lockAll && !button->IsLockedSelf()) {
        if (button->FrameAni) button->FrameAni->EnablePauseFrameNrFlag = true;
        button->Flash(0.0f);
    }
    mLastLockAllFlag = lockAll;
}
