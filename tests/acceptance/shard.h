// A long check that runs in shards side by side: CTest gives each shard
// KZM_SHARD="k/n" (k from 0), and the check does its k-th share of the work.
#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <utility>

namespace acc {

// This run's shard {k, n}; {0, 1} (the whole check) without a valid
// KZM_SHARD.
inline std::pair<int, int> shard() {
    const QList<QByteArray> kn = qgetenv("KZM_SHARD").split('/');
    bool okK = false, okN = false;
    const int k = kn.size() == 2 ? kn[0].toInt(&okK) : 0;
    const int n = kn.size() == 2 ? kn[1].toInt(&okN) : 1;
    if (!okK || !okN || n < 1 || k < 0 || k >= n) return {0, 1};
    return {k, n};
}

// Whether the part numbered index (0, 1, 2...) is this shard's.
inline bool inShard(int index) {
    const auto [k, n] = shard();
    return index % n == k;
}

}  // namespace acc
