export * from './clock';
export * from './dates';
export * from './status';
export * from './values';
export * from './format';
export * from './card';
export * from './extract';
