// Public surface of the IPO feature for other features: the shared IPO rules and formats, the card
// model that travels as `ipoData`, and the list reads (plugged into the service client on import).
import './api';

export * from './rules';
export type { ActiveStatus } from './api';
