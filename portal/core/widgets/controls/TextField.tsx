import { type ComponentType, type InputHTMLAttributes, type ReactNode, useId } from 'react';
import type { IconProps } from '../icons';
import './controls.css';

export type FieldState = 'disabled' | 'error' | 'success' | 'default';

export interface TextFieldProps extends Omit<InputHTMLAttributes<HTMLInputElement & HTMLTextAreaElement>, 'size'> {
  label?: ReactNode;
  required?: boolean;
  multiline?: boolean;
  error?: ReactNode;
  success?: ReactNode;
  leftIcon?: ComponentType<IconProps>;
  rightIcon?: ComponentType<IconProps>;
  /** Makes the right icon a button with this accessible name. */
  rightIconLabel?: string;
  onRightIconClick?: () => void;
}

/** Visual state, in priority order: disabled, error, success, default. */
export function fieldState(disabled: boolean | undefined, error: ReactNode, success: ReactNode): FieldState {
  if (disabled) return 'disabled';
  if (error) return 'error';
  if (success) return 'success';
  return 'default';
}

export function TextField({
  label,
  required,
  multiline,
  error,
  success,
  leftIcon: LeftIcon,
  rightIcon: RightIcon,
  rightIconLabel,
  onRightIconClick,
  placeholder = 'Hint Text',
  disabled,
  id,
  className,
  ...rest
}: TextFieldProps) {
  const autoId = useId();
  const inputId = id ?? autoId;
  const messageId = `${inputId}-message`;
  const state = fieldState(disabled, error, success);
  const message = state === 'error' ? error : state === 'success' ? success : null;
  const common = {
    id: inputId,
    placeholder,
    disabled,
    required,
    'aria-invalid': state === 'error' ? true : undefined,
    'aria-describedby': message ? messageId : undefined,
    className: 'v-field__input',
    ...rest,
  };
  return (
    <div className={`v-field v-field--${state}${className ? ` ${className}` : ''}`}>
      {label ? (
        <label className="v-field__label" htmlFor={inputId}>
          {label}
          {required ? (
            <span className="v-field__required" aria-hidden="true">
              {' *'}
            </span>
          ) : null}
        </label>
      ) : null}
      <div className={`v-field__box${multiline ? ' v-field__box--multiline' : ''}`}>
        {LeftIcon ? <LeftIcon size={16} className="v-field__icon v-field__icon--left" /> : null}
        {multiline ? <textarea rows={3} {...common} /> : <input type="text" {...common} />}
        {RightIcon ? (
          onRightIconClick ? (
            <button
              type="button"
              className="v-field__icon-button"
              aria-label={rightIconLabel}
              onClick={onRightIconClick}
              disabled={disabled}
            >
              <RightIcon size={16} />
            </button>
          ) : (
            <RightIcon size={16} className="v-field__icon v-field__icon--right" />
          )
        ) : null}
      </div>
      {message ? (
        <div id={messageId} className={`v-field__message v-field__message--${state}`} role={state === 'error' ? 'alert' : undefined}>
          {message}
        </div>
      ) : null}
    </div>
  );
}
