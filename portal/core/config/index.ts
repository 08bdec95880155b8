// The settings this build was made with (see settings.ts for where they come from).
import type { PortalSettings } from './settings';

export type { PortalSettings } from './settings';

declare const __VELLORA_SETTINGS__: PortalSettings;
declare const __VELLORA_BUILD_ID__: string;

export const settings: Readonly<PortalSettings> = Object.freeze({
  ...__VELLORA_SETTINGS__,
  adminMobiles: Object.freeze([...__VELLORA_SETTINGS__.adminMobiles]) as string[],
});

/** Decimal build id; the same text is written to version.json by the build. */
export const buildId: string = __VELLORA_BUILD_ID__;

/** Base address of every service path (`Applicants/bulk` → `${apiBaseUrl}/Applicants/bulk`). */
export const apiBaseUrl = `${settings.serviceOrigin}/api`;
