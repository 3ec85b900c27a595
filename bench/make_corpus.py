#!/usr/bin/env python3
"""Makes the benchmark corpora: log-like compressible text, as one ~1 GiB file ("big") and as ~20,000
small files in nested folders ("tree"). The same seed gives the same bytes on every machine.

    make_corpus.py CORPUS_DIR [big] [tree]      (both when none is named)
"""
import os
import random
import sys

corpus = sys.argv[1]
parts = sys.argv[2:] or ['big', 'tree']
rng = random.Random(20240611)
alphabet = 'abcdefghijklmnopqrstuvwxyz'
words = [''.join(rng.choice(alphabet) for _ in range(rng.randint(2, 11))) for _ in range(6000)]
levels = ['INFO', 'WARN', 'DEBUG', 'ERROR', 'TRACE']
# Log-like lines, picked at random from a pool far larger than deflate's 32 KiB window, so that the text
# compresses like real text and not like a repeated block.
pool = []
for _ in range(250000):
    pool.append('%04d-%02d-%02d %02d:%02d:%02d.%03d %-5s [%s] %s\n' % (
        rng.randint(2019, 2025), rng.randint(1, 12), rng.randint(1, 28), rng.randint(0, 23),
        rng.randint(0, 59), rng.randint(0, 59), rng.randint(0, 999), rng.choice(levels),
        rng.choice(words), ' '.join(rng.choices(words, k=rng.randint(3, 16)))))

# The big file's text is drawn first whether or not it is written, so the tree's bytes never depend on
# which parts were asked for.
target = 1 << 30
big = open(os.path.join(corpus, 'big', 'server.log'), 'w') if 'big' in parts else None
written = 0
while written < target:
    block = ''.join(rng.choices(pool, k=40000))
    block = block[:target - written]
    if big:
        big.write(block)
    written += len(block)
if big:
    big.close()

if 'tree' in parts:
    sample = ''.join(rng.choices(pool, k=400000)).encode()
    for i in range(20000):
        folder = os.path.join(corpus, 'tree', 'p%02d' % (i % 25), 'q%02d' % (i // 25 % 40))
        os.makedirs(folder, exist_ok=True)
        size = rng.randint(1024, 64 * 1024)
        start = rng.randint(0, len(sample) - size)
        with open(os.path.join(folder, 'doc%05d.txt' % i), 'wb') as out:
            out.write(sample[start:start + size])
