// Public surface of the allotment feature: its service operations (plugged into the service client on import).
import './api';

export type { AllotmentIpo, FetchAnswer, PanEntry, Registrar } from './model';
