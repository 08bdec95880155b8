// Public surface of the IPO feature for other features: the typed IPO record and its readers, the shared IPO
// rules and formats, the card model that travels as `ipoData`, the feature's service operations (plugged into
// the service client on import: list reads, detail, subscription, delete) and the empty-state pictures.
import './api';
import './detail/api';
import './subscription/api';

export * from './rules';
export { ipoIdentity, readIpoList, readIpoRecord, recordOf } from './records';
export type { IpoGmp, IpoRecord } from './records';
export type { DetailDocument } from './detail/document';
export type { Subscription } from './subscription/model';
export type { ActiveStatus } from './api';
export { default as noIpoPicture } from './assets/no-ipo.svg';
export { default as noAccountPicture } from './assets/no-account.svg';
export { default as noAllotmentPicture } from './assets/no-allotment.svg';
export { default as noBidPicture } from './assets/no-bid.svg';
export { default as noFormPrintPicture } from './assets/no-form-print.svg';
