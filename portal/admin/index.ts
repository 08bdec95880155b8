// Public surface of the administrator feature: the update toast and its start-up step for the composition root,
// and the page frame the other administrator pages share. The `versions` operations plug in on import.
import './api';

export { UpdateToast, stripCacheBuster } from './versionCheck/UpdateToast';
export { AdminPage } from './components/AdminPage';
export type { AdminPageProps } from './components/AdminPage';
export type { AppVersion, Platform } from './api';
