// The `success-check` animation as a Lottie document: a green disc that pops in (0 → 112% → 100%) and a
// white tick that fades in and draws itself. 200 × 200, 60 fps, frames 0–72. Loaded only with the player.

// Every keyframe eases out with (0.58, 0) and in with (0.42, 1).
function ease(dimensions: number) {
  return {
    o: { x: Array(dimensions).fill(0.58), y: Array(dimensions).fill(0) },
    i: { x: Array(dimensions).fill(0.42), y: Array(dimensions).fill(1) },
  };
}

function animated(keys: [number, number[]][]) {
  return {
    a: 1,
    k: keys.map(([t, s], index) => (index < keys.length - 1 ? { t, s, ...ease(s.length) } : { t, s })),
  };
}

const still = <T,>(k: T) => ({ a: 0, k });

function layerTransform(opacity: object, scale: object) {
  return { o: opacity, r: still(0), p: still([100, 100, 0]), a: still([0, 0, 0]), s: scale };
}

const groupTransform = {
  ty: 'tr',
  p: still([0, 0]),
  a: still([0, 0]),
  s: still([100, 100]),
  r: still(0),
  o: still(100),
  sk: still(0),
  sa: still(0),
  nm: 'Transform',
};

export const successGreen = [0.3725, 0.7137, 0.1725, 1];

export const successCheck = {
  v: '5.9.0',
  fr: 60,
  ip: 0,
  op: 72,
  w: 200,
  h: 200,
  nm: 'success-check',
  ddd: 0,
  assets: [],
  layers: [
    {
      ddd: 0,
      ind: 1,
      ty: 4,
      nm: 'check',
      sr: 1,
      ks: layerTransform(
        animated([
          [13, [0]],
          [17, [100]],
        ]),
        still([100, 100, 100]),
      ),
      ao: 0,
      shapes: [
        {
          ty: 'gr',
          nm: 'tick',
          it: [
            {
              ty: 'sh',
              nm: 'path',
              ks: still({
                c: false,
                v: [
                  [-32, 4],
                  [-10, 26],
                  [34, -28],
                ],
                i: [
                  [0, 0],
                  [0, 0],
                  [0, 0],
                ],
                o: [
                  [0, 0],
                  [0, 0],
                  [0, 0],
                ],
              }),
            },
            { ty: 'st', nm: 'stroke', c: still([1, 1, 1, 1]), o: still(100), w: still(14), lc: 2, lj: 2, ml: 4 },
            groupTransform,
          ],
        },
        {
          ty: 'tm',
          nm: 'draw',
          s: still(0),
          e: animated([
            [16, [0]],
            [34, [100]],
          ]),
          o: still(0),
          m: 1,
        },
      ],
      ip: 0,
      op: 72,
      st: 0,
      bm: 0,
    },
    {
      ddd: 0,
      ind: 2,
      ty: 4,
      nm: 'circle',
      sr: 1,
      ks: layerTransform(
        still(100),
        animated([
          [0, [0, 0, 100]],
          [10, [112, 112, 100]],
          [16, [100, 100, 100]],
        ]),
      ),
      ao: 0,
      shapes: [
        {
          ty: 'gr',
          nm: 'disc',
          it: [
            { ty: 'el', nm: 'ellipse', p: still([0, 0]), s: still([120, 120]), d: 1 },
            { ty: 'fl', nm: 'fill', c: still(successGreen), o: still(100), r: 1 },
            groupTransform,
          ],
        },
      ],
      ip: 0,
      op: 72,
      st: 0,
      bm: 0,
    },
  ],
};
