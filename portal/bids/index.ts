// Public surface of the bids feature: its service operations (plugged into the service client on import).
import './api';

export type { Bid } from './model';
export type { BidCounts, BidRequest } from './api';
