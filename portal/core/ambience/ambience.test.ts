import { describe, expect, it } from 'vitest';
import { bucketAt, bucketOfHour, countVisit, motifOf, parseVisitSeed, type VisitStorage } from './buckets';
import { drawOrbs } from './AmbientBackdrop';

// India is UTC+5:30: 19:59 in India is 14:29 UTC.
const utc = (hour: number, minute: number) => Date.UTC(2026, 0, 15, hour, minute);
const minutes = (n: number) => n * 60_000;

describe('ambient bucket on the India clock', () => {
  it.each([
    ['19:59 India, no offset', 'evening', utc(14, 29), 0],
    ['20:00 India, no offset', 'night', utc(14, 30), 0],
    ['local 19:58 with the service 2 min ahead', 'night', utc(14, 28), minutes(2)],
    ['local 19:57 with the service 2 min ahead', 'evening', utc(14, 27), minutes(2)],
    ['local 20:01 with the service 2 min behind', 'evening', utc(14, 31), minutes(-2)],
    ['04:59 India', 'night', utc(23, 29), 0],
    ['05:00 India', 'dawn', utc(23, 30), 0],
    ['08:00 India', 'morning', utc(2, 30), 0],
    ['11:59 India', 'morning', utc(6, 29), 0],
    ['12:00 India', 'afternoon', utc(6, 30), 0],
    ['17:00 India', 'evening', utc(11, 30), 0],
  ])('%s → %s', (_name, bucket, local, offset) => {
    expect(bucketAt(local, offset)).toBe(bucket);
  });

  it('gives every hour of the day exactly the table bucket', () => {
    const hours = Array.from({ length: 24 }, (_, h) => bucketOfHour(h));
    expect(hours).toEqual([
      ...Array<string>(5).fill('night'),
      ...Array<string>(3).fill('dawn'),
      ...Array<string>(4).fill('morning'),
      ...Array<string>(5).fill('afternoon'),
      ...Array<string>(3).fill('evening'),
      ...Array<string>(4).fill('night'),
    ]);
  });
});

function memoryStorage(local: Record<string, string> = {}, session: Record<string, string> = {}, localWritable = true) {
  const storage: VisitStorage = {
    readLocal: (k) => local[k] ?? null,
    writeLocal: (k, v) => {
      if (!localWritable) return false;
      local[k] = v;
      return true;
    },
    readSession: (k) => session[k] ?? null,
    writeSession: (k, v) => {
      session[k] = v;
      return true;
    },
  };
  return { storage, local, session };
}

describe('visit count and motif', () => {
  it('counts a first visit as 1 (aurora), keeps it on a reload, and a new session counts 2 (drift, stars at night)', () => {
    const { storage, local } = memoryStorage();
    expect(countVisit(storage)).toBe(1);
    expect(local.vellora_ambient_visit_seed).toBe('1');
    expect(motifOf(countVisit(storage), 'morning')).toBe('aurora');

    const nextSession = memoryStorage(local).storage;
    const index = countVisit(nextSession);
    expect(local.vellora_ambient_visit_seed).toBe('2');
    expect(motifOf(index, 'morning')).toBe('drift');
    expect(motifOf(index, 'night')).toBe('stars');
  });

  it.each([
    [null, 0],
    ['', 0],
    ['abc', 0],
    ['-4', 0],
    ['7', 7],
  ])('reads the stored seed %j as %d', (text, count) => {
    expect(parseVisitSeed(text)).toBe(count);
  });

  it('gives motif 0 when the count cannot be stored', () => {
    const { storage } = memoryStorage({ vellora_ambient_visit_seed: '4' }, {}, false);
    expect(countVisit(storage)).toBe(0);
  });

  it('keeps every drift orb inside its cycle and its size range', () => {
    let seed = 0;
    const random = () => ((seed = (seed * 9301 + 49297) % 233280) / 233280);
    for (const orb of drawOrbs(random)) {
      expect(orb.size).toBeGreaterThanOrEqual(40);
      expect(orb.size).toBeLessThanOrEqual(110);
      expect(-orb.delay).toBeLessThan(orb.duration);
    }
  });
});
