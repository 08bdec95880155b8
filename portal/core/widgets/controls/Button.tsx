import type { ButtonHTMLAttributes, ComponentType, ReactNode } from 'react';
import type { IconProps } from '../icons';
import './controls.css';

export type ButtonVariant = 'primary' | 'secondary' | 'danger' | 'forest';
export type ButtonSize = 'large' | 'medium' | 'small';

const iconSizes: Record<ButtonSize, number> = { large: 20, medium: 16, small: 14 };

export interface ButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  variant?: ButtonVariant;
  size?: ButtonSize;
  icon?: ComponentType<IconProps>;
  children?: ReactNode;
}

export function Button({
  variant = 'primary',
  size = 'large',
  icon: Icon,
  className,
  type = 'button',
  disabled,
  onClick,
  children,
  ...rest
}: ButtonProps) {
  return (
    <button
      type={type}
      className={`v-button v-button--${variant} v-button--${size}${className ? ` ${className}` : ''}`}
      disabled={disabled}
      // A disabled button ignores clicks even when something re-enables pointer events on it.
      onClick={disabled ? undefined : onClick}
      {...rest}
    >
      {Icon ? <Icon size={iconSizes[size]} className="v-button__icon" /> : null}
      {children}
    </button>
  );
}
