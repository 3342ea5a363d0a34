/*
 * Manages particle records and their layer's doubly linked list. Create constructs a particle in
 * place in a pool block, and Release runs its destructor before returning the block, so a particle
 * must leave only through Release. Each instance keeps newest at the head, oldest at the tail, and
 * count in step with the links.
 */
#include "particles/emitter/CEmberParticle.h"

#include <new>

#include "particles/emitter/CEmberParticleEmitter.h"

namespace EmberParticles {

CEmberParticle* CEmberParticle::Create(CEmberLayerInstance* owner) {
    void* block = CParticlePool::AllocBlock();
    auto* particle = new (block) CEmberParticle;
    particle->owner = owner;
    return particle;
}

void CEmberParticle::Release(CEmberParticle* particle) {
    particle->~CEmberParticle();
    CParticlePool::FreeBlock(particle);
}

void CEmberLayerInstance::PushNewest(CEmberParticle* particle) {
    particle->previous = nullptr;
    particle->next = newest;
    if (newest) newest->previous = particle;
    newest = particle;
    // A particle pushed into an empty list is both its newest and its oldest.
    if (!oldest) oldest = particle;
    ++count;
}

void CEmberLayerInstance::Unlink(CEmberParticle* particle) {
    if (particle->previous) particle->previous->next = particle->next;
    if (particle->next) particle->next->previous = particle->previous;
    if (newest == particle) newest = particle->next;
    if (oldest == particle) oldest = particle->previous;
    // Clearing the links lets a caller release the particle right after without keeping pointers
    // into the list.
    particle->previous = particle->next = nullptr;
    --count;
}

void CEmberLayerInstance::ReleaseAll() {
    CEmberParticle* particle = newest;
    while (particle) {
        // The next link is read before the block is freed, walking from newest toward oldest.
        CEmberParticle* older = particle->next;
        CEmberParticle::Release(particle);
        particle = older;
    }
    newest = oldest = nullptr;
    count = 0;
}

}  // namespace EmberParticles
