// The sidebar's time-of-day backdrop.
export { AmbientBackdrop } from './AmbientBackdrop';
export {
  bucketAccents,
  bucketAt,
  bucketOfHour,
  countVisit,
  motifOf,
  networkOffsetMs,
  parseVisitSeed,
  visitCountedKey,
  visitSeedKey,
} from './buckets';
export type { AmbientBucket, AmbientMotif, VisitStorage } from './buckets';
