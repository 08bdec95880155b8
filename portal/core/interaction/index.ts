// Document-wide page interaction: selection, copying, dragging and printing rules, the inspection guard and
// the decorative pointer.
export {
  copyAllowed,
  installInteractionRules,
  isEditableTarget,
  isPrintShortcut,
  isSelectAllShortcut,
  printAllowedOn,
  printPage,
} from './rules';
export type { InteractionOptions } from './rules';
export { isInspectionShortcut, startInspectionGuard } from './inspectionGuard';
export { pointerLookOver, pointerQuery, startDecorativePointer } from './pointer';
export type { PointerLook } from './pointer';
