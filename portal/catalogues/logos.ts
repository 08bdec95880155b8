// Whether badges load logos by address. Off unless the build turns it on (VELLORA_REMOTE_LOGOS=1): every
// logo request would tell an outside server which brokers and banks this user deals with, and fails offline.
declare const __VELLORA_REMOTE_LOGOS__: boolean | undefined;

export const remoteLogos: boolean = typeof __VELLORA_REMOTE_LOGOS__ === 'boolean' ? __VELLORA_REMOTE_LOGOS__ : false;

/** Reads the build setting; anything other than "1", "true" or "yes" (or unset) keeps logos off. */
export function readRemoteLogos(value: string | undefined): boolean {
  const text = (value ?? '').trim().toLowerCase();
  if (text === '' || text === '0' || text === 'false' || text === 'no') return false;
  if (text === '1' || text === 'true' || text === 'yes') return true;
  throw new Error(`VELLORA_REMOTE_LOGOS: must be 1 or 0 (got ${JSON.stringify(value)})`);
}
