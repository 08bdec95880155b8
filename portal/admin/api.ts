// The `versions` namespace: the published versions of the mobile apps, as typed entries.
import { bool, callService, envelopeData, envelopeList, isRecord, plugOperations, text } from '../core/api';
// The users and notifications operations these pages call are plugged in by the profile feature.
import '../profile';

export type Platform = 'android' | 'ios';

/** The published version of one mobile app. */
export interface AppVersion {
  platform: string;
  version: string;
  releaseNotes: string;
  updatedAt: string | null;
  isScheduledMaintanance: boolean;
  maintananceMessage: string;
}

declare module '../core/api/client' {
  interface VersionsOperations {
    fetchAll(): Promise<AppVersion[]>;
    update(platform: string, version: string, releaseNotes?: string, isActive?: boolean): Promise<AppVersion>;
  }
}

export function readAppVersion(record: unknown): AppVersion {
  return {
    platform: text(record, 'platform') ?? '',
    version: text(record, 'version') ?? '',
    releaseNotes: text(record, 'releaseNotes') ?? '',
    updatedAt: text(record, 'updatedAt') ?? null,
    isScheduledMaintanance: bool(record, 'isScheduledMaintanance') ?? false,
    maintananceMessage: text(record, 'maintananceMessage') ?? '',
  };
}

/** A list of entries, or an object whose `data` is that list; anything else is no entries. */
export function readAppVersions(answer: unknown): AppVersion[] {
  const entries = Array.isArray(answer) ? answer : isRecord(answer) && Array.isArray(answer.data) ? answer.data : envelopeList(answer, 'versions');
  return entries.filter(isRecord).map(readAppVersion);
}

/** The platform key an entry is filed under ("Android " counts as android), or null for another platform. */
export function platformOf(entry: AppVersion): Platform | null {
  const key = entry.platform.trim().toLowerCase();
  return key === 'android' || key === 'ios' ? key : null;
}

plugOperations('versions', {
  fetchAll: () =>
    callService({
      name: 'Versions.fetchAll',
      path: 'Versions',
      errorMode: 'read',
      failureLog: 'Error fetching app versions:',
      onEmpty: () => [],
      pick: readAppVersions,
    }),
  update: (platform, version, releaseNotes = '', isActive = true) =>
    callService({
      name: 'Versions.update',
      method: 'POST',
      path: `Versions/${encodeURIComponent(platform.toLowerCase())}`,
      body: { version, releaseNotes, isActive },
      errorMode: 'read',
      failureLog: 'Error updating app version:',
      onEmpty: () => readAppVersion({ platform }),
      pick: (answer) => readAppVersion(isRecord(answer) && isRecord(answer.data) ? answer.data : envelopeData(answer)),
    }),
});
