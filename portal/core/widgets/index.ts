// Shared widgets: confidential mode, user filter, dialogs and toasts, success animation, basic controls.
export { maskFields, maskText, isMaskField } from './confidential/masking';
export type { FieldType, MaskField } from './confidential/masking';
export {
  confidentialMode,
  defaultPrefs,
  loadConfidentialPrefs,
  parsePrefs,
  prefsKey as confidentialPrefsKey,
  useConfidentialMode,
} from './confidential/store';
export type { ConfidentialPrefs } from './confidential/store';
export { MaskedValue } from './confidential/MaskedValue';
export type { MaskedElement, MaskedValueProps } from './confidential/MaskedValue';
export { ConfidentialSwitch, confidentialNotes } from './confidential/ConfidentialSwitch';

export {
  allUsersValue,
  initialUserSelection,
  readUserSelection,
  searchUsers,
  storeUserSelection,
  userFilterKey,
} from './userFilter/selection';
export type { UserOption, UserSelection } from './userFilter/selection';
export { UserFilter, UserFilterBar, UserFilterModal, useUserFilter } from './userFilter/UserFilter';
export type { UserFilterBarProps, UserFilterModalProps, UserFilterProps } from './userFilter/UserFilter';

export { Modal } from './dialog/Modal';
export type { DismissReason, ModalProps } from './dialog/Modal';
export { Dialog } from './dialog/Dialog';
export type { DialogKind, DialogOptions, DialogProps } from './dialog/Dialog';
export { ConfirmDialog } from './dialog/ConfirmDialog';
export type { ConfirmDialogProps } from './dialog/ConfirmDialog';
export { Toast } from './dialog/Toast';
export type { ToastKind, ToastOptions } from './dialog/Toast';
export { clearToasts, closeAllDialogs, openDialog, showDialog, showToast } from './dialog/host';
export type { DialogHandle, DialogResult, ShowDialogOptions } from './dialog/host';

export { SuccessAnimation, prefersReducedMotion } from './success/SuccessAnimation';
export type { SuccessAnimationProps } from './success/SuccessAnimation';

export { Button } from './controls/Button';
export type { ButtonProps, ButtonSize, ButtonVariant } from './controls/Button';
export { TextField, fieldState } from './controls/TextField';
export type { FieldState, TextFieldProps } from './controls/TextField';
export { SwitchTab, TextTab } from './controls/Tabs';
export type { SwitchOption, SwitchTabProps, TextTabProps } from './controls/Tabs';
export { Loader, Wordmark } from './controls/Loader';
export * from './icons';
