// The player's combat music: its combat hooks raise the entry of the other party's music by the
// amount of the event.
#include "server/player/Player.h"

void Player::raiseMusicIntensity(const Entity* other, MusicRise rise)
{
    MusicIntensityEntry* entry = musicIntensity.findOrAdd(other);
    if (!entry)
        return;
    float amount = 0.0f;
    switch (rise)
    {
    case MusicRise::Missed: amount = entry->missedAmount; break;
    case MusicRise::Pain: amount = entry->painAmount; break;
    case MusicRise::Miss: amount = entry->missAmount; break;
    case MusicRise::Hit: amount = entry->hitAmount; break;
    case MusicRise::Kill: amount = entry->killAmount; break;
    case MusicRise::EnemySkillUse: amount = entry->enemySkillAmount; break;
    case MusicRise::Killed: amount = entry->killedAmount; break;
    }
    entry->raise(amount);
}

void Player::onSkillUsedOn(Entity* user, Skill* skill)
{
    Sentient::onSkillUsedOn(user, skill);
    onEnemySkillUsed(user);
}

void Player::onEnemySkillUsed(const Entity* enemy)
{
    raiseMusicIntensity(enemy, MusicRise::EnemySkillUse);
}
